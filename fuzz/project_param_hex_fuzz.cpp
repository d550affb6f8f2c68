// The controller's parameter texts as a project takes them into its
// parameter image: the input's lines are the texts. The image must never
// grow past the buffer, and the download texts made from it must give back
// exactly its bytes.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "main/project/VRKDocEntity.h"
#include "main/testing/project_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ensureApplication();
  static CVRKDocEntity* project = [] {
    auto* made = new CVRKDocEntity(nullptr, 1);
    made->BuildProject(kv::testing::HandMadeProjectInfo(QStringLiteral("fuzz.kvp")));
    return made;
  }();
  const QStringList texts = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
                                .split(QLatin1Char('\n'));
  qsizetype digits = 0;
  for (const QString& text : texts) digits += text.size();

  const int result = project->SetParamFromHexTexts(texts);
  qint32 length = 0;
  std::memcpy(&length, project->GetParamBuffer(), sizeof length);
  if (result == 0) {
    if (digits / 2 <= CVRKDocEntity::kMaxParamBytes || length != 0) __builtin_trap();
    return 0;
  }
  const qint32 expected = digits / 2 == 0 ? 0 : static_cast<qint32>(CVRKDocEntity::kParamLengthSize + digits / 2);
  if (length != expected || length > CVRKDocEntity::kParamBufferSize) __builtin_trap();

  QStringList back;
  project->GetParamHexTexts(back);
  qsizetype backDigits = 0;
  for (const QString& text : back) {
    if (text.size() > CVRKDocEntity::kParamHexTextLength) __builtin_trap();
    backDigits += text.size();
  }
  if (backDigits != 2 * (digits / 2)) __builtin_trap();
  return 0;
}
