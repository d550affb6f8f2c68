// The I/O option file reader: every marker fills its own list, rows are
// read by position and appended.

#include <gtest/gtest.h>

#include <QString>

#include <array>

#include "VRKTagInfo.h"
#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/device_map/ObjArray.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/model/VRKXMLParamIO.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedControllerData;
using kv::testing::ScopedMessageBoxes;

// The markers written in an order of their own, one row each: the row of
// list n has code n, name "row n" and value n.
QByteArray OneRowPerList() {
  // A permutation of 0 to 15. A reader that filled the lists in order of appearance, and not by
  // marker, would put code 9 in list 0 and fail.
  static const int kWrittenOrder[] = {9, 13, 0, 15, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14};
  QByteArray body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IOOPTIONS>\n"
      "<ITEM code=\"30\" name=\"before any marker\" value=\"00000001\"/>\n";
  for (int list : kWrittenOrder) {
    const QByteArray marker = CVRKXMLParamIO::MarkerOf(list);
    // Codes are written as two hex digits and values as eight, while the name uses decimal: list
    // 10 gives code "0a", name "row 10" and value "0000000a". Lists from 10 up therefore show that
    // code and value are read as hex.
    body += "<" + marker + ">" +
            QStringLiteral("<ITEM code=\"%1\" name=\"row %2\" value=\"%3\"/>")
                .arg(list, 2, 16, QLatin1Char('0'))
                .arg(list)
                .arg(list, 8, 16, QLatin1Char('0'))
                .toLatin1() +
            "</" + marker + ">\n";
  }
  return body + "</IOOPTIONS>\n";
}

TEST(IOOptionFile, EveryMarkersRowLandsInItsOwnList) {
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(QStringLiteral("8241"), QStringLiteral("Io16.xml"), OneRowPerList()));
  std::array<CObjArray, CVRKXMLParamIO::kListCount> lists;
  CVRKXMLParamIO reader;
  reader.SetIOFile(QStringLiteral("8241\\io16.xml"));  // stored form, any case
  // The reader gets a pointer to the first list and takes the rest as following it, so the array
  // must have kListCount elements and outlive the load.
  reader.SetTargetLists(lists.data());
  ASSERT_EQ(reader.LoadXMLData(), 1);
  for (int list = 0; list < CVRKXMLParamIO::kListCount; ++list) {
    SCOPED_TRACE(CVRKXMLParamIO::MarkerOf(list));
    // Exactly one row also shows that the item written before the first marker landed in no list,
    // since it would make some list hold two.
    ASSERT_EQ(lists[static_cast<std::size_t>(list)].GetSize(), 1);
    const auto* tag = static_cast<CVRKTagInfo*>(lists[static_cast<std::size_t>(list)].GetAt(0));
    EXPECT_EQ(tag->GetCode(), list);
    EXPECT_EQ(tag->GetName(), QStringLiteral("row %1").arg(list));
    EXPECT_EQ(tag->GetValue(), list);
  }
  EXPECT_STREQ(CVRKXMLParamIO::MarkerOf(CVRKXMLParamIO::kSioDataBit), "SIO_DATABIT");
  EXPECT_EQ(CVRKXMLParamIO::kSioDataBit, 9);
}

TEST(IOOptionFile, RowsAreAppendedAndRowsMissingAValueDropped) {
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(QStringLiteral("8241"), QStringLiteral("io.xml"),
                                    "<IOOPTIONS><MATRIX_OUTREG>\n"
                                    "<ITEM code=\"01\" name=\"Y8-Y15\" value=\"0008000F\"/>\n"
                                    "<ITEM code=\"02\" name=\"no value\"/>\n"
                                    "<ITEM code=\"03\" name=\"Y0-Y7\" value=\"H00000007\"/>\n"
                                    "</MATRIX_OUTREG></IOOPTIONS>"));
  CObjArray outputs;
  // An entry already in the list, to show that loading appends and does not clear first.
  outputs.Add(new CVRKTagInfo(9, QStringLiteral("kept"), 0));
  CVRKXMLParamIO reader;
  reader.SetIOFile(QStringLiteral("8241\\io.xml"));
  // Only the one list is given to the reader, and it matches the only marker in the file.
  reader.SetTargetList(CVRKXMLParamIO::kMatrixOutReg, &outputs);
  ASSERT_EQ(reader.LoadXMLData(), 1);
  ASSERT_EQ(reader.LoadXMLData(), 1);  // read twice: appended again
  // One entry kept, plus two loads of two rows each. The row without a value is dropped both
  // times, so the second load starts at index 3.
  ASSERT_EQ(outputs.GetSize(), 5);
  EXPECT_EQ(static_cast<CVRKTagInfo*>(outputs.GetAt(0))->GetName(), QStringLiteral("kept"));
  const auto* first = static_cast<CVRKTagInfo*>(outputs.GetAt(1));
  EXPECT_EQ(first->GetCode(), 1);
  EXPECT_EQ(first->GetValue(), 0x0008000F);
  // Written as "H00000007": a leading H is accepted before the hex digits.
  EXPECT_EQ(static_cast<CVRKTagInfo*>(outputs.GetAt(2))->GetValue(), 7);
  EXPECT_EQ(static_cast<CVRKTagInfo*>(outputs.GetAt(3))->GetCode(), 1);
}

TEST(IOOptionFile, LoadingFailuresShowTheDescriptionMessages) {
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(QStringLiteral("8241"), QStringLiteral("empty.xml"), "<IOOPTIONS/>"));
  struct Case {
    const char* file;
    int message;
  };
  // A file that can't be found and one whose root holds nothing are told apart by their message,
  // although both loads return 0.
  for (const Case& c : {Case{"8241\\missing.xml", VRKFileManagerMessages::kDescriptionNotLoaded},
                        Case{"8241\\empty.xml", VRKFileManagerMessages::kDescriptionEmpty}}) {
    SCOPED_TRACE(c.file);
    // Made anew for each case, so the count of one below belongs to this case alone.
    ScopedMessageBoxes boxes;
    CObjArray filters;
    CVRKXMLParamIO reader;
    reader.SetIOFile(QLatin1String(c.file));
    reader.SetTargetList(CVRKXMLParamIO::kFilterOptions, &filters);
    EXPECT_EQ(reader.LoadXMLData(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    QString text;
    // The expected text is taken from the message table by id, so a change of wording in the table
    // does not break the test.
    CVRKMessageStr().VRKGetMessage(text, c.message);
    EXPECT_EQ(boxes.shown()[0].text, text);
    EXPECT_EQ(filters.GetSize(), 0);
  }
}

}  // namespace
