#pragma once
// Small index calculations shared by the grids of the program.

namespace Vok {
namespace Calc {

// The index of a grid position counted row by row: row x colSize + col. A colSize of 0 is a
// fatal report.
unsigned int Get1dIndexFrom2dIndex(unsigned int row, unsigned int col, unsigned int colSize);

}  // namespace Calc
}  // namespace Vok
