#pragma once
// For the tests of the I/O contact setting dialog and the form viewer: the
// shipped device map of a controller type, a new slot record on it, and an
// option file "io.xml" written into a temporary data folder under the
// type's folder name:
//   FILTER_TAG_NAME   three rows "X0-X3", "X4-X7", "X8-X11"
//   FILTER_OPTIONS    00 "1 ms", 01 "3 ms", 02 "5 ms", 03 "10 ms"
//   INTERRUPT_TAG_NAME ten rows "X0" to "X9"
//   INTERRUPT_OPTIONS 00 "Not Use", 01 "Rising Edge", 02 "Falling Edge", 03 "Both Edges"
//   MATRIX_INREG      00 "X0-X3" (0-3), 01 "X4-X7" (4-7)
//   MATRIX_OUTREG     00 "Y0-Y7" (0-7), 01 "Y16-Y23" (16-23)
//   SEVENSEG_OUTCOM   01 "Y0-Y3" (0-3), 02 "Y16-Y19" (16-19)   (no code 0)
//   SEVENSEG_OUTSEG   00 "Y2-Y9" (2-9), 01 "Y7-Y14" (7-14), 02 "Y8-Y15" (8-15)
//   SIO_OUTREG        00 "Y0-Y3" (0-3), 01 "Y20-Y23" (20-23)
//   SIO_DATABIT       00 "None", 01 "8 bit", 02 "16 bit"
//   SIO_DATACOUNT     00 "None", 01 "1 word", 02 "2 words"
// The map is read before the data folder moves to the temporary one.

#include <QByteArray>
#include <QString>

#include <memory>

#include "VRKSlotInfo.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "param_form/forms/ParamIOSetDialog.h"
#include "param_form/testing/shipped_device_map.h"

namespace kv::testing {

inline QByteArray IoContactOptionFile() {
  auto item = [](const char* code, const char* name, const char* value) {
    return QByteArray("<ITEM code=\"") + code + "\" name=\"" + name + "\" value=\"" + value + "\"/>\n";
  };
  QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IOOPTIONS>\n<FILTER_TAG_NAME>\n";
  body += item("00", "X0-X3", "00000000") + item("01", "X4-X7", "00000000") + item("02", "X8-X11", "00000000");
  body += "</FILTER_TAG_NAME>\n<FILTER_OPTIONS>\n";
  body += item("00", "1 ms", "00000000") + item("01", "3 ms", "00000000") + item("02", "5 ms", "00000000") +
          item("03", "10 ms", "00000000");
  body += "</FILTER_OPTIONS>\n<INTERRUPT_TAG_NAME>\n";
  for (int i = 0; i < 10; ++i) {
    const QByteArray code = QByteArray::number(i, 16).rightJustified(2, '0');
    body += item(code.constData(), ("X" + QByteArray::number(i)).constData(), "00000000");
  }
  body += "</INTERRUPT_TAG_NAME>\n<INTERRUPT_OPTIONS>\n";
  body += item("00", "Not Use", "00000000") + item("01", "Rising Edge", "00000000") +
          item("02", "Falling Edge", "00000000") + item("03", "Both Edges", "00000000");
  body += "</INTERRUPT_OPTIONS>\n<MATRIX_INREG>\n";
  body += item("00", "X0-X3", "00000003") + item("01", "X4-X7", "00040007");
  body += "</MATRIX_INREG>\n<MATRIX_OUTREG>\n";
  body += item("00", "Y0-Y7", "00000007") + item("01", "Y16-Y23", "00100017");
  body += "</MATRIX_OUTREG>\n<SEVENSEG_OUTCOM>\n";
  body += item("01", "Y0-Y3", "00000003") + item("02", "Y16-Y19", "00100013");
  body += "</SEVENSEG_OUTCOM>\n<SEVENSEG_OUTSEG>\n";
  body += item("00", "Y2-Y9", "00020009") + item("01", "Y7-Y14", "0007000E") + item("02", "Y8-Y15", "0008000F");
  body += "</SEVENSEG_OUTSEG>\n<SIO_OUTREG>\n";
  body += item("00", "Y0-Y3", "00000003") + item("01", "Y20-Y23", "00140017");
  body += "</SIO_OUTREG>\n<SIO_DATABIT>\n";
  body += item("00", "None", "00000000") + item("01", "8 bit", "00000008") + item("02", "16 bit", "00000010");
  body += "</SIO_DATABIT>\n<SIO_DATACOUNT>\n";
  body += item("00", "None", "00000000") + item("01", "1 word", "00000001") + item("02", "2 words", "00000002");
  body += "</SIO_DATACOUNT>\n</IOOPTIONS>\n";
  return body;
}

class IoContactFixture {
 public:
  IoContactFixture(int seriesCode, int typeCode)
      : shipped(seriesCode, typeCode),
        folder(QStringLiteral("%1%2")
                   .arg(seriesCode, 2, 16, QLatin1Char('0'))
                   .arg(typeCode, 2, 16, QLatin1Char('0'))),
        record(std::make_unique<CVRKSlotInfo>(0, 10, 0x0064, &shipped.map)) {
    loaded = shipped.Loaded() && data.writeDescription(folder, QStringLiteral("io.xml"), IoContactOptionFile());
  }

  // The option file in stored form.
  QString StoredPath() const { return folder + QStringLiteral("\\io.xml"); }

  // A dialog on the record and the map with that capability word, opened.
  std::unique_ptr<CParamIOSetDialog> MakeDialog(int capability, const QString& storedPath = QString()) {
    auto dialog = std::make_unique<CParamIOSetDialog>(nullptr, shipped.map.m_nTypeCode);
    dialog->SetSlotInfo(record.get());
    dialog->SetDeviceMap(&shipped.map);
    dialog->SetIOFile(storedPath.isEmpty() ? StoredPath() : storedPath, capability);
    dialog->OnInitDialog();
    return dialog;
  }

  ShippedDeviceMap shipped;  // before `data`: read from the shipped folder
  ScopedControllerData data;
  QString folder;
  std::unique_ptr<CVRKSlotInfo> record;
  bool loaded = false;
};

}  // namespace kv::testing
