#pragma once
// For the parameter model's tests: a small module description (module 0x10
// "BASE IO" with version 0065 "V1.01", capability 0003, an option file with
// filter and interrupt sections; latch tag M 0x88 512-1023; default filters
// 01 "1 ms" and 02 "10 ms") written for each type a test uses, and device
// maps of the shipped S series type A and A series type A descriptions.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstring>
#include <memory>

#include "VRKParamData.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "param_form/model/VRKXMLParamCommon.h"
#include "param_form/testing/shipped_device_map.h"

namespace param_data_test {

constexpr int kS = 130;  // narrow device forms
constexpr int kW = 138;  // wide device forms

inline QByteArray Description(bool withVersion) {
  QByteArray body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MODULEINFO>\n"
      "<MODULE_DATABASE><ENTRY code=\"10\" name=\"BASE IO\"/></MODULE_DATABASE>\n";
  if (withVersion)
    body +=
        "<VERSION_DATABASE><ENTRY module=\"10\" version=\"0065\" name=\"V1.01\" function=\"0003\" "
        "file=\"io.xml\"/>"
        "</VERSION_DATABASE>\n";
  body +=
      "<RATCH_DEVICE_RANGE_SETTING><ENTRY code=\"88\" name=\"M\" start=\"512\" end=\"1023\"/>"
      "</RATCH_DEVICE_RANGE_SETTING>\n"
      "<DEFAULT_FILTER_SETTING><ENTRY code=\"01\" name=\"1 ms\"/><ENTRY code=\"02\" name=\"10 ms\"/>"
      "</DEFAULT_FILTER_SETTING>\n</MODULEINFO>\n";
  return body;
}

inline const QByteArray kOptions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IOOPTIONS>\n"
    "<FILTER_TAG_NAME><ITEM code=\"00\" name=\"X0-X3\" value=\"0\"/></FILTER_TAG_NAME>\n"
    "<FILTER_OPTIONS><ITEM code=\"00\" name=\"1 ms\" value=\"0\"/></FILTER_OPTIONS>\n"
    "<INTERRUPT_TAG_NAME><ITEM code=\"00\" name=\"X0\" value=\"0\"/></INTERRUPT_TAG_NAME>\n"
    "<INTERRUPT_OPTIONS><ITEM code=\"00\" name=\"Not Use\" value=\"0\"/></INTERRUPT_OPTIONS>\n"
    "</IOOPTIONS>\n";

// An image in a heap block of exactly its size, so that the sanitizers see
// a read past it.
class ExactBuffer {
 public:
  explicit ExactBuffer(const QByteArray& bytes)
      : size_(static_cast<int>(bytes.size())), data_(new char[bytes.size()]) {
    std::memcpy(data_.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  const char* data() const { return data_.get(); }
  int size() const { return size_; }

 private:
  int size_;
  std::unique_ptr<char[]> data_;
};

class ParamDataTest : public ::testing::Test {
 protected:
  ParamDataTest() : narrow(kS, 'A'), wide(kW, 'A') {}

  void SetUp() override {
    ASSERT_TRUE(narrow.Loaded());
    ASSERT_TRUE(wide.Loaded());
    data = std::make_unique<kv::testing::ScopedControllerData>();
  }

  // A model of the type over a zero project buffer, with the fixture's
  // description read into it (written into the type's folder first).
  std::unique_ptr<CVRKParamData> Make(int series, int type, bool withVersion = true) {
    const QString folder = QString::asprintf("%02x%02x", series, type);
    EXPECT_TRUE(data->writeDescription(folder, QStringLiteral("moduleinfo.xml"), Description(withVersion)));
    EXPECT_TRUE(data->writeDescription(folder, QStringLiteral("io.xml"), kOptions));
    buffer = QByteArray(kParamImageCapacity, '\0');
    CVRKDeviceContainer* map = series == kW ? &wide.map : &narrow.map;
    auto model = std::make_unique<CVRKParamData>(map, buffer.data(), nullptr, &modified, series, type);
    CVRKXMLParamCommon reader(series, type);
    reader.SetParamData(model.get());
    EXPECT_EQ(reader.LoadXMLData(), 1);
    return model;
  }

  // As the plug-in's start: read the project buffer, write it back.
  std::unique_ptr<CVRKParamData> Start(int series, int type, bool withVersion = true) {
    auto model = Make(series, type, withVersion);
    model->ParsingBin(buffer.constData(), static_cast<int>(buffer.size()));
    EXPECT_GT(model->MakeBin(), 0);
    return model;
  }

  // The image the model writes now.
  static QByteArray Image(CVRKParamData& model) {
    QByteArray out(kParamImageCapacity, '\0');
    const int length = model.MakeBin(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(length, 0);
    out.truncate(length);
    return out;
  }

  // Built before the data folder moves.
  kv::testing::ShippedDeviceMap narrow;
  kv::testing::ShippedDeviceMap wide;
  std::unique_ptr<kv::testing::ScopedControllerData> data;
  QByteArray buffer;
  int modified = -1;
};

// The bytes of the image at the offset, for comparing with a literal.
inline QByteArray At(const QByteArray& image, int offset, int length) { return image.mid(offset, length); }

inline QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(static_cast<char>(b));
  return out;
}

}  // namespace param_data_test
