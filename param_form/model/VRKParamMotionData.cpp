// The parameter data's build of its motion patterns.

#include <QByteArray>
#include <QStringList>

#include "VRKParamData.h"
#include "param_form/model/MotionDataMaker.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

// Feeds the text of each pattern through one maker into one zeroed buffer. Returns 1 once the
// image is stored and MakeBin succeeds, otherwise 0.
int CVRKParamData::MakeMotionData() {
  QByteArray area(kMotionDataCapacity, '\0');
  MotionDataMaker maker(area.data(), static_cast<int>(area.size()), this);
  maker.SetErrorFlag(0);
  int total = 0;
  for (const CObject* object : motionPatterns_) {
    const auto* pattern = static_cast<const CVRKMotionPatternItem*>(object);
    if (pattern == nullptr) continue;
    maker.SetPatternItemNo(pattern->GetPatternNo());
    // The added newline ends a pattern's last line even when its text has none.
    const int result =
        maker.CompilePatternString(MultiByteFromWide(pattern->GetPatternString() + QLatin1Char('\n')));
    if (result != 0) total = result;
  }
  // Checked after the loop, so an error in one pattern does not stop the later ones.
  if (maker.HasError() == 0) {
    // The image is written before success is reported.
    SetPatternData(area.constData(), total);
    if (MakeBin() != 0) {
      QStringList lines{QStringLiteral("pattern string has been made completely")};
      kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(0, &lines);
      SetModified(1, 1);
      return 1;
    }
  }
  // Also undoes the data set above when MakeBin returns 0.
  SetPatternData(nullptr, 0);
  return 0;
}
