/*
 * Flattens a grid position into one index: row 2, col 3, colSize 10 gives 23.
 */
#include "vok/utile/Calc.h"

#include "vok/system/AssertReport.h"

namespace Vok {
namespace Calc {

unsigned int Get1dIndexFrom2dIndex(unsigned int row, unsigned int col, unsigned int colSize) {
    VOK_ASSERT(colSize);
    return row * colSize + col;
}

}  // namespace Calc
}  // namespace Vok
