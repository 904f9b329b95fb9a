// The values of spreadsheet cells as the program exchanges them with a spreadsheet host: cells/
// values (cells/value.h), of which a host hands over and takes three kinds: empty, a number (a
// double) or a text (UTF-8). A cell that shows an error value (#N/A, #DIV/0!, ...) reads as the
// text the spreadsheet shows for it, so it is never mistaken for an empty cell or a zero: a
// caller that needs a number refuses it with the error's text.
#ifndef CORVATEL_HOST_CELL_VALUE_H_
#define CORVATEL_HOST_CELL_VALUE_H_

#include <vector>

#include "cells/value.h"

namespace corvatel::host {

// Rows top to bottom, each row its cells left to right.
using Block = std::vector<std::vector<cells::Value>>;

using cells::Describe;
using cells::NumberText;

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_CELL_VALUE_H_
