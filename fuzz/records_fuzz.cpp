// Record images and texts read back from project files: the first byte picks
// the reader, the rest is the image or text.

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKCommentEntity.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKManyUseCommand.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKTabData.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_project.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::shippedProject(0);
  kv::fuzz::shippedProject(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  const QByteArray image = kv::fuzz::bytes(data + 1, size - 1);
  const QByteArrayView view(image);
  QByteArray again;
  switch (selector % 10) {
    case 0: {
      CVRKProjectProperty property;
      if (property.ParsingBin(view)) property.MakeBin(again);
      break;
    }
    case 1: {
      CVRKDeviceConfig config;
      if (config.ParsingBin(view)) config.MakeBin(again);
      break;
    }
    case 2: {
      // A run of break points as the project file stores them.
      CVRKBreakPointInfo point(&kv::fuzz::shippedProject(selector >> 4).map());
      for (qsizetype at = 0; at < view.size();) {
        const int used = point.PasingBinFile(view.sliced(at));
        if (used <= 0) break;
        point.CreateBinFile(again);
        at += used;
      }
      break;
    }
    case 3: {
      CVRKToolOption options;
      if (options.ParsingBin(view)) options.MakeBin(again);
      break;
    }
    case 4: {
      CVRKAppCommandEntity definition;
      if (definition.Parsing(view)) definition.MakeString(again);
      break;
    }
    case 5: {
      CVRKManyUseCommand command;
      command.ParsingBinToData(view);
      break;
    }
    case 6: {
      const QString text = kv::fuzz::utf16(data + 1, size - 1);
      CVRKTabData tab(0, QString());
      tab.ParsingBinToData(std::span<const char16_t>(reinterpret_cast<const char16_t*>(text.utf16()),
                                                     static_cast<size_t>(text.size())));
      break;
    }
    case 7: {
      CVRKCommentEntity comment((selector & 0x10) ? 3 : 5);
      comment.Parsing(kv::fuzz::utf16(data + 1, size - 1));
      comment.GetMakeString();
      break;
    }
    case 8: {
      // Label names as a stored program gives them: add, find, rename, delete.
      CVRKLadderLabelManager labels;
      const QStringList names = kv::fuzz::utf8(data + 1, size - 1).split(QLatin1Char('\n'));
      for (const QString& name : names) {
        const int number = labels.AddLabel(name);
        labels.Find(name);
        labels.GetLabelNo(name);
        if (number >= 0) labels.GetDownloadCode(number);
      }
      if (names.size() >= 2) labels.EditLabel(names.front(), names.back());
      for (const QString& name : names) labels.DeleteLabel(name, 1);
      break;
    }
    default: {
      CVRKLadderLabelData label;
      label.name = kv::fuzz::utf16(data + 1, size - 1);
      label.labelNo = selector;
      label.GetDownloadCode();
      break;
    }
  }
  return 0;
}
