#pragma once
// The basic instructions of the ladder (contacts, coils, SET and RST, NOT,
// the block and stack instructions, NOP, END): their instruction-list text,
// their download code and their step count.
//
// For every member X of the list below there are three builders:
//   MakeLadderX ()            the instruction text ("AND M0010", "ANDL");
//   MakeNmemonicX ()          the download code ("002002000010", "0024");
//   MakeX (text&, code&)      both; 1, or 0 with both arguments untouched
//                             for a device-taking member without a device.
// A device-taking member without a device gives empty texts. Each builder
// records its result and the instruction's step count (GetStepCount).
//
// The device belongs to the device map; the command never owns it.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceEntity;

// X (member) for every member, in instruction-id order.
// clang-format off
#define KV_BASIC_COMMAND_MEMBERS(X) \
  X(LOAD) X(LOADN) X(LOADP) X(LOADF) \
  X(AND) X(ANDN) X(ANDP) X(ANDF) X(ANDL) \
  X(OR) X(ORN) X(ORP) X(ORF) X(ORL) \
  X(OUT) X(OUTP) X(OUTF) X(SET) X(RESET) \
  X(NOT) X(MPUSH) X(MLOAD) X(MPOP) X(NOP) X(END)
// clang-format on

class CVRKBasicCommand : public CObject {
 public:
  enum class Member {
#define KV_BASIC_ENUM(name) name,
    KV_BASIC_COMMAND_MEMBERS(KV_BASIC_ENUM)
#undef KV_BASIC_ENUM
  };
  static constexpr int kMemberCount = 25;

  CVRKBasicCommand() = default;
  explicit CVRKBasicCommand(CVRKDeviceEntity* device) : m_pDevice(device) {}
  ~CVRKBasicCommand() override = default;
  CVRKBasicCommand(const CVRKBasicCommand&) = delete;
  CVRKBasicCommand& operator=(const CVRKBasicCommand&) = delete;

  void SetDeviceEntity(CVRKDeviceEntity* device) { m_pDevice = device; }
  CVRKDeviceEntity* GetDeviceEntity() const { return m_pDevice; }

  // The results of the last builders.
  QString GetLadderText() const { return m_strLadder; }
  QString GetNmemonicCode() const { return m_strCode; }
  int GetStepCount() const { return m_nStep; }

  // The builders by member.
  QString MakeLadder(Member m);
  QString MakeNmemonic(Member m);
  int Make(Member m, QString& text, QString& code);

#define KV_BASIC_BUILDERS(name)                                       \
  QString MakeLadder##name() { return MakeLadder(Member::name); }     \
  QString MakeNmemonic##name() { return MakeNmemonic(Member::name); } \
  int Make##name(QString& text, QString& code) { return Make(Member::name, text, code); }
  KV_BASIC_COMMAND_MEMBERS(KV_BASIC_BUILDERS)
#undef KV_BASIC_BUILDERS

 private:
  int StepCount(Member m) const;

  CVRKDeviceEntity* m_pDevice = nullptr;
  QString m_strCode;
  QString m_strLadder;
  int m_nStep = 1;
};
