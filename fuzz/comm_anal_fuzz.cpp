// Controller answers as the analysis object reads them: one frame, and the
// same bytes split at every CR into a list of answers.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "comm/VRKCommAnal.h"
#include "platform/codepage.h"

namespace {

void readAll(const CVRKCommAnal& anal) {
  int a = 0, b = 0, c = 0;
  quint32 v = 0;
  QString s1, s2;
  anal.GetModelCode(a, b);
  anal.GetPLCMode(s1);
  for (int i = -1; i <= anal.GetModuleCount(); ++i) anal.GetModuleInfo(i, a, b, s1, s2);
  for (int i = -1; i <= anal.GetEffectIOCount(); ++i) anal.GetEffectIO(i, a, b, c);
  for (int i = -1; i <= anal.GetBreakBitDeviceCount(); ++i) anal.GetBreakBitDeviceInfo(i, a, b, c);
  for (int i = -1; i <= anal.GetBreakWordDeviceCount(); ++i) anal.GetBreakWordDeviceInfo(i, a, b, v);
  (void)anal.GetDWordArray().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CVRKCommAnal anal;
  anal.Anal(QString::fromLatin1(bytes));
  readAll(anal);
  anal.Anal(WideFromMultiByte(bytes));
  readAll(anal);
  QStringList list;
  for (const QByteArray& part : bytes.split('\r')) list << QString::fromLatin1(part);
  anal.Anal(&list);
  readAll(anal);
  return 0;
}
