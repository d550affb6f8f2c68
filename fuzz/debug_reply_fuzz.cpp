// A debug request's reply as the editors read it: the bytes up to the first
// LF are the frame sent for the request, each further line one answer of the
// controller. The break steps are read from the sent frame, the answers are
// analysed (stop reports go to the main window, none is registered here).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "comm/VRKCommData.h"
#include "ladder_editor/editor/DebugReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> lines = bytes.split('\n');
  CVRKMakeCommEx chain(nullptr);
  auto item = std::make_unique<CVRKCommData>(78, 1115, QByteArray(), QStringLiteral("SetBreakPointStep(0)"));
  item->setSent(QString::fromLatin1(lines.value(0)));
  QStringList answers;
  for (qsizetype i = 1; i < lines.size(); ++i) answers << QString::fromLatin1(lines[i]);
  item->setRecvDataArray(answers);
  chain.Add(std::move(item));
  chain.SetSendedPackitOK(1);
  (void)kv::SentBreakSteps(&chain);
  (void)kv::IsAcknowledgedReply(&chain);
  (void)kv::AnalyseDebugReply(&chain);
  return 0;
}
