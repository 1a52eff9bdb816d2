// The version of prospex's programs: what --version shows and what the install rules put on the
// Debian package (packaging/install.cmake reads it from this line).
#pragma once

namespace prospex {

constexpr const char* prospex_version = "1.1.0";

}  // namespace prospex
