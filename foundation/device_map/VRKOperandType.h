#pragma once
// Operand type codes, shared by the instruction definitions, the operand
// analysis, the constant ranges and the instruction operands.

namespace VRKOperandType {

inline constexpr int kNone = -1;
inline constexpr int kBit = 0;
inline constexpr int kWord = 1;
inline constexpr int kDoubleWord = 2;
inline constexpr int kWordOrConstant = 3;
inline constexpr int kDoubleWordOrConstant = 4;
inline constexpr int kTimer = 30;
inline constexpr int kCounter = 31;
inline constexpr int kString = 40;
inline constexpr int kLabel = 41;

}  // namespace VRKOperandType
