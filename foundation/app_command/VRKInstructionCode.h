#pragma once
// Instruction codes the program's own logic singles out: the program-control
// instructions that take labels and user functions.

#include <QtGlobal>

namespace VRKInstructionCode {

inline constexpr quint16 kJMP = 0x0900;
inline constexpr quint16 kLABEL = 0x0901;
inline constexpr quint16 kCALL = 0x0902;
inline constexpr quint16 kSUBRT = 0x0903;
inline constexpr quint16 kFCALL = 0x0904;
inline constexpr quint16 kFUNC = 0x0905;
inline constexpr quint16 kFOR = 0x0920;

}  // namespace VRKInstructionCode
