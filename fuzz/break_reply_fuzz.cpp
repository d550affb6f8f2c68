// The controller's answer to a break-list read as the break-point list
// dialogs take it, and the frame text helpers over the same bytes. The
// first byte picks the list kind (bit 0) and the project (bit 1); the rest,
// split at every CR, is the read's list of answers.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "comm/VRKCommData.h"
#include "comm/frame_text.h"
#include "dialogs/debug/core/BreakList.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "fuzz/shipped_project.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  const QString text = WideFromMultiByte(bytes);
  (void)kv::frame::CalcFrameBCC(text);
  (void)kv::frame::CalcFrameBCC(QString::fromLatin1(bytes));
  QString appended = text;
  kv::frame::AppendFrameBCC(appended);
  (void)kv::frame::HexTextToByte(text);
  (void)kv::frame::HexTextToWord(text);
  (void)kv::frame::HexTextToDWord(text);

  kv::fuzz::ShippedProject& project = kv::fuzz::shippedProject(static_cast<uint8_t>(selector >> 1));
  const bool word = (selector & 1) != 0;
  QStringList answers;
  for (const QByteArray& part : bytes.split('\r')) answers << QString::fromLatin1(part);
  auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
  chain->Add(std::make_unique<CVRKCommData>(word ? 83 : 82, word ? 1137 : 1136, QByteArray(), QString()));
  chain->GetCommData(0)->setRecvDataArray(answers);
  chain->SetSendedPackitOK(1);

  // The project's list owns its records, as the project does.
  CObArray list;
  auto* kept = new CVRKBreakPointInfo(&project.map());
  list.Add(kept);
  {
    kv::debug::BreakList rows(word ? kv::debug::BreakKind::Word : kv::debug::BreakKind::Bit, &project.map(), &list);
    rows.replaceFromReply(chain.get());
    for (int i = 0; i < rows.rowCount(); ++i) (void)rows.texts(i);
    rows.close();
  }
  for (CObject* o : list) delete o;
  return 0;
}
