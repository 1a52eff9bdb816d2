// A one-line program of the layering check: the library's own header, which its include surface
// must reach, then a header of a higher layer, which it must not.
#include OWN_HEADER
#include FOREIGN_HEADER
