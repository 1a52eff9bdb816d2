// a unit of the loop check's fixture: includes a, which includes b
#include "shell/a.h"
