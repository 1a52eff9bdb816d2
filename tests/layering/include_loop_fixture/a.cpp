// a unit of the loop check's fixture: includes b, which includes a
#include "shell/b.h"
