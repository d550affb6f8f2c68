// The compiled-in draw table of the instruction-box layout (see VRKDrawAttr.h).

#include <cstddef>
#include <iterator>

#include "foundation/app_command/VRKDrawAttr.h"

namespace {

// The record layout is fixed: 68 bytes with the fields at these offsets.
static_assert(sizeof(VRK_COMMAND_DRAW_INFO) == 68);
static_assert(offsetof(VRK_COMMAND_DRAW_INFO, nInputFlag) == 16);
static_assert(offsetof(VRK_COMMAND_DRAW_INFO, nDrawSymbol) == 24);
static_assert(offsetof(VRK_COMMAND_DRAW_INFO, szSymbol) == 28);
static_assert(offsetof(VRK_COMMAND_DRAW_INFO, nDrawFormat) == 60);
static_assert(offsetof(VRK_COMMAND_DRAW_INFO, nDrawKind) == 64);

// Columns: command id, ladder code, record count, record index, line count,
// column count, line offset, column offset, input, output, draw symbol,
// display parameter, symbol text, draw format, draw kind.
// clang-format off
constexpr VRK_COMMAND_DRAW_INFO kCommandDrawInfo[] = {
    // Single cells by ladder code: the editing tools, the lines, contacts and coils.
    {0x0000,   0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  16, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  32, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  48, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  64, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  80, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000,  96, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 112, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 256, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 257, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 113, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 114, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 258, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0000, 259, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    // CTU: count input and counter, reset input and set value.
    {0x0800, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "U CTU", 1, 0},
    {0x0800, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0800, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0800, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
    // CTD.
    {0x0801, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "D CTD", 1, 0},
    {0x0801, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0801, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0801, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
    // CTUD: three lines; the cell right of the down input is blank.
    {0x0802, 0, 6, 0, 3, 2, 0, 0, 1, 0, 2, 0, "U CTUD", 1, 0},
    {0x0802, 0, 6, 1, 3, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0802, 0, 6, 2, 3, 2, 1, 0, 1, 0, 2, 0, "D", 1, 0},
    {0x0802, 0, 6, 3, 3, 2, 1, 1, 0, 0, 2, 0, " ", 1, 0},
    {0x0802, 0, 6, 4, 3, 2, 2, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0802, 0, 6, 5, 3, 2, 2, 1, 0, 1, 1, 3, "", 1, 0},
    // CTR.
    {0x0803, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "U CTR", 1, 0},
    {0x0803, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0803, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0803, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
    // End of the table.
    {-1, -1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, "", 0, 0},
};
// clang-format on

static_assert(std::size(kCommandDrawInfo) == VRK_COMMAND_DRAW_ROW_COUNT + 1);

}  // namespace

const VRK_COMMAND_DRAW_INFO* VRKCommandDrawTable() { return kCommandDrawInfo; }

std::span<const VRK_COMMAND_DRAW_INFO> VRKCommandDrawRows() {
  return {kCommandDrawInfo, static_cast<std::size_t>(VRK_COMMAND_DRAW_ROW_COUNT)};
}
