// The parameter data's build of its motion patterns: compiled data, image,
// modified flag and the reports to the main window.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

#include "VRKParamData.h"
#include "param_form/model/MotionTraceSink.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/tests/param_data_fixture.h"
#include "platform/testing/test_support.h"

namespace {

using namespace param_data_test;

// The line a successful build sends to the main window. The tests compare whole lists with it, so
// an extra line beside it fails them as well.
const QString kSuccess = QStringLiteral("pattern string has been made completely");

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Counts the calls and drops their text, so a test can tell that tracing reached the sink without
// depending on its wording.
class CountingTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override { ++out; }
  void Err(QByteArrayView) override { ++err; }
  int out = 0;
  int err = 0;
};

class MotionDataTest : public ParamDataTest {
 protected:
  void SetUp() override {
    ParamDataTest::SetUp();
    // SetDefault hands back the sink it replaces. TearDown must put that one back, because trace
    // is a member of this fixture and the default would otherwise point at a destroyed object.
    previousTrace_ = MotionTraceSink::SetDefault(&trace);
  }
  void TearDown() override { MotionTraceSink::SetDefault(previousTrace_); }

  // A motion type with actions 1 to 11 and the given pattern texts,
  // numbered from 1; its image is in the project buffer.
  std::unique_ptr<CVRKParamData> WithPatterns(const QStringList& texts) {
    auto model = Start(kS, 'A');
    for (int n = 1; n <= 11; ++n) {
      auto* action = new CVRKMoitonActItem();
      action->SetActionNo(static_cast<unsigned short>(n));
      model->GetMotionActList()->Add(action);
    }
    unsigned short number = 0;
    for (const QString& text : texts)
      model->GetMotionPatternList()->Add(new CVRKMotionPatternItem(++number, text));
    // EXPECT rather than ASSERT, since a fatal gtest assertion returns void and cannot stand in a
    // function that returns a value.
    EXPECT_GT(model->MakeBin(), 0);
    // A build that succeeds reports 1, so -1 means that no report has come since this point. Tests
    // that build twice must set it again themselves.
    modified = -1;
    return model;
  }

  // The length field of the project buffer.
  int ImageLength() const {
    // Three bytes, lowest first: 10 01 00 gives 0x110, or 272. The casts matter where char is
    // signed, because a byte of 0x80 or more would otherwise spread its sign over the higher bits.
    return static_cast<unsigned char>(buffer[0]) | static_cast<unsigned char>(buffer[1]) << 8 |
           static_cast<unsigned char>(buffer[2]) << 16;
  }

  // Records every list sent to the main window and every other message.
  void Watch(kv::testing::ScopedMainWindow& window) {
    // The message carries a pointer to the list, so the handler stores a copy that stays valid
    // after the sender is done. Messages of other kinds are not stored here; tests find them
    // through window.receiver.
    window.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_OUTPUT_LINES) lists.push_back(*m.args<kv::wm::UM_OUTPUT_LINES>().lParam);
      return 0;
    };
  }
  std::vector<QStringList> lists;
  CountingTrace trace;

 private:
  MotionTraceSink* previousTrace_ = nullptr;
};

TEST_F(MotionDataTest, EmptyListBuildsEmptyData) {
  auto model = WithPatterns({});
  kv::testing::ScopedMainWindow window;
  Watch(window);
  EXPECT_EQ(model->MakeMotionData(), 1);
  EXPECT_EQ(model->GetPatternDataSize(), 0);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(lists, std::vector<QStringList>{{kSuccess}});
}

TEST_F(MotionDataTest, PatternsAreCompiledIntoTheImage) {
  auto model = WithPatterns({"1,2", "", "C5-3R"});
  // Taken while no pattern has been compiled yet, so the growth after the build must equal the
  // size of the compiled code.
  const int before = ImageLength();
  kv::testing::ScopedMainWindow window;
  Watch(window);
  EXPECT_EQ(model->MakeMotionData(), 1);

  // Each step takes two bytes, the action number and a letter (53 is S, 43 is C, 52 is R), and a
  // zero word ends each pattern. "1,2" gives 6 bytes, the empty text just its 2-byte end, and
  // "C5-3R" repeats action 5 three times with R on the last, 8 bytes: 16 in all.
  const QByteArray code = Hex("01 53 02 53 0000 0000 05 43 05 43 05 52 0000");
  EXPECT_EQ(QByteArray(model->GetPatternData(), model->GetPatternDataSize()), code);
  EXPECT_EQ(ImageLength(), before + code.size());
  // The length field is read again here, after the build, so the slice is the last 16 bytes of the
  // new image: compiled code goes at the end.
  EXPECT_EQ(buffer.mid(ImageLength() - code.size(), code.size()), code);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(window.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  for (const auto& m : window.receiver.received) {
    if (m.message != kv::UM_PROGRAM_CHANGED) continue;
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 1);
  }
  EXPECT_EQ(lists, std::vector<QStringList>{{kSuccess}});
  // The compiler's trace went to the default sink.
  EXPECT_GT(trace.out, 0);
}

TEST_F(MotionDataTest, CompileErrorLeavesImageAndFlagAndEmptiesTheData) {
  auto model = WithPatterns({"1,2"});
  {
    // The first build reports to a window of its own that is gone before the second build, so the
    // counts and lists below belong to the failing build alone.
    kv::testing::ScopedMainWindow quiet;
    ASSERT_EQ(model->MakeMotionData(), 1);
  }
  // Only actions 1 to 11 exist, so 12 cannot be resolved. Pattern 1 is still good, yet the one bad
  // pattern empties the data of the whole list.
  model->GetMotionPatternList()->Add(new CVRKMotionPatternItem(2, "12"));
  modified = -1;
  const QByteArray image = buffer;
  kv::testing::ScopedMainWindow window;
  Watch(window);
  EXPECT_EQ(model->MakeMotionData(), 0);
  EXPECT_EQ(model->GetPatternDataSize(), 0);
  EXPECT_EQ(buffer, image);
  EXPECT_EQ(modified, -1);
  EXPECT_EQ(window.receiver.count(kv::UM_PROGRAM_CHANGED), 0);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0],
            QStringList{"MOTION  (Pattern Item : Number 2) : not exist action item number 12. check item at "
                        "Action List"});
}

TEST_F(MotionDataTest, ListFillsTheDataAreaExactlyAndNotBeyond) {
  // One pattern compiles to 64 bytes: ten actions three times over make 30 steps, action 11 makes
  // 31, at 2 bytes each that is 62, plus the 2-byte end. So 80 patterns fill 80 * 64 = 5120 bytes
  // exactly, and 81 need 5184.
  const QString pattern = QStringLiteral("C(1,2,3,4,5,6,7,8,9,10)-3R,11");
  {
    auto model = WithPatterns(QStringList(80, pattern));
    kv::testing::ScopedMainWindow window;
    EXPECT_EQ(model->MakeMotionData(), 1);
    EXPECT_EQ(model->GetPatternDataSize(), 5120);
  }
  auto model = WithPatterns(QStringList(81, pattern));
  const QByteArray image = buffer;
  kv::testing::ScopedMainWindow window;
  Watch(window);
  EXPECT_EQ(model->MakeMotionData(), 0);
  EXPECT_EQ(model->GetPatternDataSize(), 0);
  EXPECT_EQ(buffer, image);
  // Fatal on purpose, since back() on an empty vector is undefined.
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(lists.back(), QStringList{"MOTION  : created data(5184 bytes) have overflown. recreate data below the "
                                      "size of specified max data (5120)"});
}

TEST_F(MotionDataTest, ImageThatCannotBeWrittenEndsAsACompileError) {
  // Compiles (blanks are skipped) but is too long a text for the image.
  auto model = WithPatterns({});
  // Added after WithPatterns, whose own MakeBin is expected to succeed and would fail on this text
  // of 300 characters.
  model->GetMotionPatternList()->Add(new CVRKMotionPatternItem(1, "1" + QString(299, ' ')));
  const QByteArray image = buffer;
  kv::testing::ScopedMainWindow window;
  Watch(window);
  kv::testing::ScopedMessageBoxes boxes;
  EXPECT_EQ(model->MakeMotionData(), 0);
  // This failure is told in a message box, not in the output lines, so one box is expected and
  // lists stays empty.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(model->GetPatternDataSize(), 0);
  EXPECT_EQ(buffer, image);
  EXPECT_EQ(modified, -1);
  EXPECT_EQ(window.receiver.count(kv::UM_PROGRAM_CHANGED), 0);
  EXPECT_TRUE(lists.empty());
}

}  // namespace
