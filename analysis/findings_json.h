// The findings record as JSON: the form prospex-check --json prints, and the window's live check
// reads back. Invariant: one list of members per part of the record serves both directions, so
// each key is spelled once; a document either reads whole into the record or leaves it as it
// was with a reason. Called by the checker, the window's live check, the benches and the tests.
#pragma once

#include <string>

#include "analysis/findings.h"

namespace prospex {

// The report as one JSON document: a member a line, and each list entry (an error state with its
// path, ...) on a line of its own, ending with a line break. Names are turned from the tool's
// Latin-1 into UTF-8.
std::string findings_json_text(const findings& f);

// Reads a prospex-check --json document. 0 go on; 1 when it is no such report (why says what is
// wrong; the record unchanged). Names stay as the document has them (UTF-8); the node numbers
// of the states are not in the document (number_state_nodes finds them).
int read_findings_json(const std::string& json_text, findings* f, std::string* why);

}  // namespace prospex
