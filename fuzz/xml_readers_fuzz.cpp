// The XML readers: the controller list, the three controller description
// readers and the message catalogue, each given the input as its file. The
// first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "file_manager/core/VRKPLCSeriesType.h"
#include "file_manager/core/VRKXMLAppCommand.h"
#include "file_manager/core/VRKXMLDeviceInfo.h"
#include "file_manager/core/VRKXMLSpecialDevice.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString path = kv::fuzz::scratchFile(QStringLiteral("input.xml"));
  if (!kv::fuzz::writeFile(path, kv::fuzz::bytes(data + 1, size - 1))) return 0;
  switch (data[0] % 5) {
    case 0: {
      CVRKPLCSeriesType list;
      list.LoadSeriesTypeList(path);
      break;
    }
    case 1: {
      CVRKDeviceConfig config;
      CVRKXMLDeviceInfo reader;
      reader.SetDeviceInfo(&config);
      if (reader.OpenFile(path)) {
        QByteArray image;
        config.MakeBin(image);
      }
      break;
    }
    case 2: {
      std::vector<quint16> ids;
      CVRKXMLAppCommand reader;
      reader.SetAppCommands(&ids);
      reader.LoadAppCommandsFile(path);
      break;
    }
    case 3: {
      CVRKXMLSpecialDevice::Array devices;
      CVRKXMLSpecialDevice reader;
      reader.SetSpecialDevices(&devices);
      reader.LoadSpecialDevicesFile(path);
      break;
    }
    default: {
      const QString previous = CVRKMessageStr::SetCataloguePath(path);
      {
        CVRKMessageStr messages;
        QString text;
        for (int id : {0, 1, 100, 6020, 9999}) messages.VRKGetMessage(text, id);
        messages.GetMessageFromXML(text, QStringLiteral("100"));
      }
      CVRKMessageStr::SetCataloguePath(previous);
      break;
    }
  }
  return 0;
}
