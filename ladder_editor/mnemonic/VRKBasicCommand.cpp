/*
 * Turns an instruction and the current device into list text, download code and step count. A
 * constant table holds what differs between instructions, and the builders index it by the enum
 * value. The text and code builders each refresh the stored step count as well as their own
 * string, so either can be called alone, while the combined builder runs both after checking for a
 * device.
 */
#include "ladder_editor/mnemonic/VRKBasicCommand.h"

#include <array>

#include "foundation/device_map/VRKDeviceEntity.h"

namespace {

// How the step count is found: fixed at one, fixed at two, or dependent on the device's name.
enum class Steps { One, Edge, Output };

struct MemberInfo {
  const char* name;
  int id;
  bool takesDevice;
  Steps steps;
};

// Rows must stay in the order of the Member enum, since the lookup is by position; a swapped row
// would still compile and give another instruction's text and code. RESET's row carries the text
// RST.
constexpr std::array<MemberInfo, CVRKBasicCommand::kMemberCount> kMembers{{
    {"LOAD", 0x10, true, Steps::One},    {"LOADN", 0x11, true, Steps::One},   {"LOADP", 0x12, true, Steps::Edge},
    {"LOADF", 0x13, true, Steps::Edge},  {"AND", 0x20, true, Steps::One},     {"ANDN", 0x21, true, Steps::One},
    {"ANDP", 0x22, true, Steps::Edge},   {"ANDF", 0x23, true, Steps::Edge},   {"ANDL", 0x24, false, Steps::One},
    {"OR", 0x30, true, Steps::One},      {"ORN", 0x31, true, Steps::One},     {"ORP", 0x32, true, Steps::Edge},
    {"ORF", 0x33, true, Steps::Edge},    {"ORL", 0x34, false, Steps::One},    {"OUT", 0x40, true, Steps::Output},
    {"OUTP", 0x41, true, Steps::Output}, {"OUTF", 0x42, true, Steps::Output}, {"SET", 0x43, true, Steps::Output},
    {"RST", 0x44, true, Steps::Output},  {"NOT", 0xA06, false, Steps::One},   {"MPUSH", 0xA07, false, Steps::One},
    {"MLOAD", 0xA08, false, Steps::One}, {"MPOP", 0xA09, false, Steps::One},  {"NOP", 0x0000, false, Steps::One},
    {"END", 0xFFFF, false, Steps::One},
}};

const MemberInfo& Info(CVRKBasicCommand::Member m) { return kMembers[static_cast<std::size_t>(m)]; }

}  // namespace

// Without a device an output counts one step, so ANDP gives 2, and OUT gives 2 only for a device
// name beginning with a capital S.
int CVRKBasicCommand::StepCount(Member m) const {
  switch (Info(m).steps) {
    case Steps::Edge: return 2;
    case Steps::Output:
      // Step relays take two steps; every other device one.
      return m_pDevice != nullptr && m_pDevice->GetName().startsWith(QLatin1Char('S')) ? 2 : 1;
    case Steps::One: break;
  }
  return 1;
}

QString CVRKBasicCommand::MakeLadder(Member m) {
  const MemberInfo& info = Info(m);
  // Set before the device check, so the count changes even when the text comes out empty.
  m_nStep = StepCount(m);
  if (!info.takesDevice) {
    m_strLadder = QString::fromLatin1(info.name);
  } else if (m_pDevice == nullptr) {
    m_strLadder.clear();
  } else {
    m_strLadder = QStringLiteral("%1 %2").arg(QString::fromLatin1(info.name), m_pDevice->GetName());
  }
  return m_strLadder;
}

QString CVRKBasicCommand::MakeNmemonic(Member m) {
  const MemberInfo& info = Info(m);
  m_nStep = StepCount(m);
  // The width only pads with zeros and never shortens, so callers mask each value first: 0x20 at
  // width 4 becomes 0020.
  const auto hex = [](unsigned int v, int width) {
    return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
  };
  if (!info.takesDevice) {
    m_strCode = hex(static_cast<unsigned int>(info.id) & 0xFFFFu, 4);
  } else if (m_pDevice == nullptr) {
    m_strCode.clear();
  } else {
    // id, device kind, 0, address: twelve digits. Out-of-range fields are cut
    // to their width so the code keeps its length.
    m_strCode = hex(static_cast<unsigned int>(info.id) & 0xFFFFu, 4) +
                hex(static_cast<unsigned int>(m_pDevice->GetCode()) & 0xFFu, 2) + hex(0, 2) +
                hex(static_cast<unsigned int>(m_pDevice->GetAddr()) & 0xFFFFu, 4);
  }
  return m_strCode;
}

int CVRKBasicCommand::Make(Member m, QString& text, QString& code) {
  // Checked before either builder runs, so the stored text, code and step count also keep their
  // earlier values on a return of 0.
  if (Info(m).takesDevice && m_pDevice == nullptr) return 0;
  text = MakeLadder(m);
  code = MakeNmemonic(m);
  return 1;
}
