// The serial link: port names and settings from the profile, the reasons a
// port does not open, the link over a pseudo-terminal with a controller on
// its master, and kvsim serving a pseudo-terminal.

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "comm/envelope.h"
#include "comm/serial_link.h"
#include "comm/serial_port.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/pty_pair.h"
#include "comm/tests/project_fixture.h"
#include "platform/settings.h"

namespace {

using namespace comm_test;
namespace env = kv::comm::envelope;
using kv::comm::OpenFailure;
using kv::comm::PortSettings;
using kv::comm::SerialLink;

const QString kSetup = QStringLiteral("COMMUNICATION_SETUP");

// Sets profile keys for one test and takes them out again at its end.
class ProfileKeys {
 public:
  // Also runs when an ASSERT leaves the test early, so the keys do not leak into the next test. A
  // value that a key had before the test is not put back.
  ~ProfileKeys() {
    for (const auto& [section, key] : keys_) kv::Profile::application().writeString(section, key, QString());
  }
  void set(const QString& section, const QString& key, const QString& value) {
    kv::Profile::application().writeString(section, key, value);
    keys_.emplace_back(section, key);
  }
  void setup(const char* key, const QString& value) { set(kSetup, QString::fromLatin1(key), value); }

 private:
  std::vector<std::pair<QString, QString>> keys_;
};

TEST(SerialPort, NamesBecomeDeviceFiles) {
  ProfileKeys keys;
  // The map wins over the computed name: without this entry COM3 would become /dev/ttyS2.
  keys.set(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
  const kv::Profile profile = kv::Profile::application();
  const struct {
    const char* name;
    const char* path;  // empty: not valid
  } cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com32", "/dev/ttyS31"}, {"COM3", "/dev/ttyUSB0"}, {"cOm3", "/dev/ttyUSB0"},
      {"/dev/pts/7", "/dev/pts/7"}, {"", ""}, {"COM0", ""}, {"COMX", ""}, {"ttyS0", ""}, {"COM-1", ""},
      {"COM1 ", ""},
  };
  // The number is lowered by one, so com32 gives /dev/ttyS31, and the case of the letters does not
  // matter. A device path is passed through as it is. COM0 is refused because the count starts at
  // 1, and "COM1 " because the blank is not trimmed.
  for (const auto& c : cases) {
    EXPECT_EQ(kv::comm::portPath(QString::fromLatin1(c.name), profile), QString::fromLatin1(c.path)) << c.name;
  }
}

TEST(SerialPort, SettingsReadWhole) {
  {
    // No keys are set here, so this block checks the defaults and counts on a profile without
    // serial settings.
    const PortSettings s = kv::comm::readPortSettings(kv::Profile::application());
    EXPECT_FALSE(s.invalid);
    EXPECT_EQ(s.name, QStringLiteral("COM1"));
    EXPECT_EQ(s.path, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.parity, QSerialPort::NoParity);
    EXPECT_EQ(s.stopBits, QSerialPort::OneStop);
    EXPECT_EQ(s.dataBits, QSerialPort::Data8);
    EXPECT_EQ(s.flowControl, QSerialPort::NoFlowControl);
  }
  const struct {
    const char* parity;
    QSerialPort::Parity want;
  } parities[] = {{"1", QSerialPort::OddParity}, {"2", QSerialPort::EvenParity}, {"5", QSerialPort::NoParity},
                  {"0", QSerialPort::NoParity}};
  for (const auto& c : parities) {
    // Created anew in each round, so a value is taken out before the next one is tried.
    ProfileKeys keys;
    keys.setup("PARITY", QString::fromLatin1(c.parity));
    EXPECT_EQ(kv::comm::readPortSettings(kv::Profile::application()).parity, c.want) << c.parity;
  }
  // The setting is a code and not a count of bits: "0" means one stop bit, and "1" already means
  // two.
  const struct {
    const char* stop;
    QSerialPort::StopBits want;
  } stops[] = {{"0", QSerialPort::OneStop}, {"1", QSerialPort::TwoStop}, {"2", QSerialPort::TwoStop}};
  for (const auto& c : stops) {
    ProfileKeys keys;
    keys.setup("STOPBIT", QString::fromLatin1(c.stop));
    EXPECT_EQ(kv::comm::readPortSettings(kv::Profile::application()).stopBits, c.want) << c.stop;
  }
  {
    ProfileKeys keys;
    keys.setup("BAUDRATE", QStringLiteral("9600"));
    const PortSettings s = kv::comm::readPortSettings(kv::Profile::application());
    EXPECT_FALSE(s.invalid);
    EXPECT_EQ(s.baudRate, 9600);
  }
  // Text, zero and a negative number are refused alike. The raw text is kept in invalidValue, so
  // the message can quote exactly what the profile holds.
  for (const char* rate : {"abc", "0", "-5"}) {
    ProfileKeys keys;
    // Needed for Connect to take the serial port; without this key it would choose the in-process
    // link and the bad rate would not matter.
    keys.setup("COMM_KIND", QStringLiteral("SERIAL"));
    keys.setup("BAUDRATE", QString::fromLatin1(rate));
    const PortSettings s = kv::comm::readPortSettings(kv::Profile::application());
    EXPECT_TRUE(s.invalid) << rate;
    EXPECT_EQ(s.invalidValue, QString::fromLatin1(rate));
    JobWindow window;
    CVRKCommManager m(1, nullptr, nullptr, nullptr);
    ASSERT_EQ(m.Create(&window), 1);
    EXPECT_EQ(m.Connect(), 0) << rate;
    EXPECT_EQ(window.output,
              QStringList{QStringLiteral("The serial port setting \"%1\" is not valid.").arg(QString::fromLatin1(rate))});
  }
}

TEST(SerialPort, OpenFailureTexts) {
  // The text for a missing port shows name and path together, but only once when they are equal.
  // The forbidden case names the group it is given, and the last case appends the detail from the
  // system.
  const struct {
    OpenFailure kind;
    const char *name, *path, *group, *detail, *text;
  } cases[] = {
      {OpenFailure::Missing, "COM3", "/dev/ttyS2", "", "",
       "The serial port COM3 (/dev/ttyS2) does not exist. Check the port in the communication settings, or give the "
       "device a COM name in the COMPORT_MAP section."},
      {OpenFailure::Missing, "/dev/ttyACM4", "/dev/ttyACM4", "", "",
       "The serial port /dev/ttyACM4 does not exist. Check the port in the communication settings, or give the "
       "device a COM name in the COMPORT_MAP section."},
      {OpenFailure::Forbidden, "COM1", "/dev/ttyUSB0", "dialout", "",
       "You may not use the serial port /dev/ttyUSB0. Add your user to the group \"dialout\", which owns the port, "
       "then log in again."},
      {OpenFailure::Forbidden, "COM1", "/dev/ttyUSB0", "uucp", "",
       "You may not use the serial port /dev/ttyUSB0. Add your user to the group \"uucp\", which owns the port, then "
       "log in again."},
      {OpenFailure::Busy, "COM1", "/dev/ttyS0", "", "", "The serial port /dev/ttyS0 is in use by another program."},
      {OpenFailure::Invalid, "COMX", "", "", "COMX", "The serial port setting \"COMX\" is not valid."},
      {OpenFailure::Other, "COM1", "/dev/ttyS0", "", "Input/output error",
       "The serial port /dev/ttyS0 cannot be opened: Input/output error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::comm::openFailureText(c.kind, QString::fromLatin1(c.name), QString::fromLatin1(c.path),
                                        QString::fromLatin1(c.group), QString::fromLatin1(c.detail)),
              QString::fromLatin1(c.text));
  }
}

// Connect over the profile; what it gave and the output lines sent.
struct ProfileConnect {
  // Declared before the manager, which is given its address, so that it is destroyed after it.
  JobWindow window;
  CVRKCommManager manager{1, nullptr, nullptr, nullptr};
  int result = 0;
  // Connects during construction, so a test has to set its profile keys before it creates this
  // object.
  ProfileConnect() {
    EXPECT_EQ(manager.Create(&window), 1);
    result = manager.Connect();
  }
};

TEST(SerialPort, AMissingPortSaysWhyOnce) {
  ProfileKeys keys;
  keys.setup("COMM_KIND", QStringLiteral("SERIAL"));
  keys.setup("COMPORT", QStringLiteral("COM9"));
  // Maps the name to a device file that does not exist, so the outcome does not depend on the
  // ports of the machine.
  keys.set(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM9"), QStringLiteral("/dev/kelvarion-no-such-port"));
  ProfileConnect c;
  EXPECT_EQ(c.result, 0);
  // Comparing with a list of one element also proves that the reason is given just once.
  EXPECT_EQ(c.window.output,
            QStringList{kv::comm::openFailureText(OpenFailure::Missing, QStringLiteral("COM9"),
                                                  QStringLiteral("/dev/kelvarion-no-such-port"), {}, {})});
  EXPECT_EQ(c.manager.IsConnected(), 0);
}

TEST(SerialPort, AForbiddenAndABusyPortSayWhy) {
  kv::testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  PortSettings s;
  // Name and path are the same, so the expected texts mention the port once.
  s.name = s.path = pty.slavePath();
  {
    // Held by another program: the port refuses a second user.
    SerialLink first(s);
    ASSERT_TRUE(first.open(1000));
    SerialLink second(s);
    EXPECT_FALSE(second.open(1000));
    EXPECT_EQ(second.errorText(), kv::comm::openFailureText(OpenFailure::Busy, s.name, s.path, {}, {}));
    first.close();
    // The same link object can try again after a failure: once the first link lets go of the port
    // it opens, and the earlier error text is cleared.
    EXPECT_TRUE(second.open(1000));
    EXPECT_TRUE(second.errorText().isEmpty());
  }
  if (::geteuid() == 0) GTEST_SKIP() << "root may open any device file";
  const QByteArray local = QFile::encodeName(s.path);
  // Without permission bits even the owner of the device file is refused. Root is not bound by
  // them, hence the skip above.
  ASSERT_EQ(::chmod(local.constData(), 0), 0);
  SerialLink link(s);
  EXPECT_FALSE(link.open(1000));
  // Read from the file because the group that owns a pseudo-terminal differs between systems.
  const QString group = QFileInfo(s.path).group();
  EXPECT_FALSE(group.isEmpty());
  EXPECT_EQ(link.errorText(), kv::comm::openFailureText(OpenFailure::Forbidden, s.name, s.path, group, {}));
}

// A controller on the master end of a pseudo-terminal: it answers each
// request as `shape` says, on its own thread.
class PtyController {
 public:
  // Silent and HalfThenSilent make the link run into its timeout, Overlong breaks the frame limit,
  // and HoldBack keeps the answer so that the test can send it too late. The shape is looked up
  // for each request, so it must be set before the request is sent.
  enum class Shape { Whole, TwoPieces, Silent, HalfThenSilent, Overlong, HoldBack };

  // The thread starts last, when the members are built and the listener is set. Frames that the
  // simulator sends without being asked take the listener's way to the pty, not that of answer().
  explicit PtyController(std::shared_ptr<SimController> sim) : sim_(std::move(sim)), client_(sim_->newClient()) {
    sim_->setListener(client_, [this](const QByteArray& frame) { write(env::unsolicited(frame)); });
    thread_ = std::thread([this] { loop(); });
  }
  // The order matters. The listener goes first, so that the simulator stops calling into this
  // object. Then the loop is told to end and joined, because it uses the members and because
  // destroying a running std::thread ends the program.
  ~PtyController() {
    sim_->setListener(client_, nullptr);
    stop_ = true;
    thread_.join();
  }

  QString slavePath() const { return pty_.slavePath(); }
  PortSettings settings() const {
    PortSettings s;
    s.name = s.path = pty_.slavePath();
    return s;
  }
  // Atomic because the test changes it while the controller's thread reads it.
  std::atomic<Shape> shape{Shape::Whole};
  std::atomic<int> requests{0};
  // Gives back a copy made under the lock, since the controller's thread writes the held answer.
  QByteArray heldBack() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void write(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    pty_.write(bytes);
  }
  // Under the lock, so the master is not closed in the middle of a read or write. The loop asks
  // ok() before it reads and ends when that turns false.
  void closeMaster() {
    std::lock_guard lock(mutex_);
    pty_.closeMaster();
  }

 private:
  void loop() {
    // Lives longer than a single read, so a request that arrives in several pieces is still put
    // together.
    env::Reader reader;
    while (!stop_) {
      QByteArray bytes;
      {
        // The lock covers the read alone. answer() takes the same mutex again through write(), and
        // a std::mutex is not recursive, so holding it any longer would deadlock.
        std::lock_guard lock(mutex_);
        if (!pty_.ok()) return;
        bytes = pty_.read(0);
      }
      if (bytes.isEmpty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polls the pty until it stops
        continue;
      }
      reader.append(bytes);
      // One read can complete several requests, and the loop below answers them in turn. The
      // request is the first frame of its record.
      env::Record r;
      while (reader.next(r) == env::Reader::Status::Record) answer(r.frames.front());
    }
  }
  void answer(const QByteArray& request) {
    ++requests;
    // The simulator handles the request whatever the shape is, so with Silent the command takes
    // effect although no answer goes out.
    const SimController::Answer a = sim_->handle(request, client_);
    const QByteArray out = env::answers(a.frames);
    switch (shape.load()) {
      case Shape::Whole: write(out); break;
      case Shape::TwoPieces:
        // With an odd size the second piece is the longer one: 11 bytes are sent as 5 and then 6,
        // so no byte is lost.
        write(out.left(out.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pause between the pieces is the case
        write(out.mid(out.size() / 2));
        break;
      case Shape::Silent: break;
      case Shape::HalfThenSilent: write(out.left(out.size() / 2)); break;
      // Three characters and kMaxFrame + 10 zeros make 13 bytes more than the limit.
      case Shape::Overlong: write(QByteArray("A01") + QByteArray(env::kMaxFrame + 10, '0')); break;
      case Shape::HoldBack: {
        std::lock_guard lock(mutex_);
        held_ = out;
        break;
      }
    }
  }

  // Has to stay ahead of client_: members are initialised in the order they are declared, and
  // client_ is obtained through sim_.
  std::shared_ptr<SimController> sim_;
  const int client_;
  kv::testing::PtyPair pty_;
  // Guards pty_ and held_, which the test's thread and the controller's thread both use.
  std::mutex mutex_;
  QByteArray held_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs its tests in both modes of the manager. The controller shares the rig's simulator, so what
// arrives over the serial link can be checked directly in rig.sim.
class Serial : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    controller = std::make_unique<PtyController>(rig.sim);
    rig.manager->DisConnect();
    // Short, so that the tests which wait for a missing answer end soon, yet the pause of the
    // answer in two pieces has to fit into it.
    rig.manager->SetReplyTimeout(400);
    plugIn();
  }
  // A fresh link on the controller's port; `link` watches it.
  void plugIn() {
    auto fresh = std::make_unique<SerialLink>(controller->settings());
    // The plain pointer is taken before the move gives the link to the manager. It is good for as
    // long as the manager keeps this link, and the next plugIn sets it again.
    link = fresh.get();
    rig.manager->SetLink(std::move(fresh));
    ASSERT_EQ(rig.manager->Connect(), 1);
  }
  CVRKOnline* on() { return rig.manager->GetClassOnline(); }
  Delivered& ask(CVRKMakeCommEx* chain, int flag = 1) { return rig.run(chain, flag); }
  CVRKMakeCommEx* enq() { return on()->ENQ(nullptr, &rig.window, 1084); }

  SerialLink* link = nullptr;  // owned by the manager

  // Declared before the controller and so destroyed after it: the controller's thread has been
  // joined by the time the rig goes away.
  Rig rig{GetParam()};
  std::unique_ptr<PtyController> controller;
};

TEST_P(Serial, TheConnectChainAndAnAnswerInTwoPieces) {
  // Four commands travel as one chain and come back in a single message, with one result for each
  // in the order they were added.
  CVRKMakeCommEx* chain = enq();
  on()->ReadVersion(chain, &rig.window, 2, 1084);
  on()->ReadVersion(chain, &rig.window, 1, 1084);
  on()->ModeRead(chain, &rig.window, 1084);
  Delivered& d = ask(chain);
  ASSERT_EQ(d.message, kv::UM_COMM_REPLY);
  ASSERT_EQ(d.chain->GetCommDataSize(), 4);
  // ReadVersion with 2 is answered by code 28 and with 1 by code 27, so this order shows that the
  // answers were matched to their commands.
  const int want[] = {6, 28, 27, 30};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(analOf(d, i).GetAnalCode(), want[i]) << i;

  controller->shape = PtyController::Shape::TwoPieces;
  Delivered& split = ask(on()->ModeRead(nullptr, &rig.window, 1084));
  EXPECT_EQ(split.message, kv::UM_COMM_REPLY);
  EXPECT_EQ(analOf(split).GetAnalCode(), 30);
}

TEST_P(Serial, SilenceAndAStoppedAnswerFailWithoutClosingTheLink) {
  // No byte at all fails with -1, an answer that breaks off with -5. Neither closes the link: the
  // request that follows in the loop is answered without a new Connect.
  const struct {
    PtyController::Shape shape;
    qintptr error;
  } cases[] = {{PtyController::Shape::Silent, -1}, {PtyController::Shape::HalfThenSilent, -5}};
  for (const auto& c : cases) {
    controller->shape = c.shape;
    Delivered& d = ask(enq());
    EXPECT_EQ(d.message, kv::UM_COMM_ERROR);
    EXPECT_EQ(d.wParam, c.error);
    controller->shape = PtyController::Shape::Whole;
    Delivered& next = ask(on()->ModeRead(nullptr, &rig.window, 1084));
    EXPECT_EQ(next.message, kv::UM_COMM_REPLY) << c.error;
    EXPECT_EQ(analOf(next).GetAnalCode(), 30) << c.error;
  }
}

TEST_P(Serial, ALateAnswerIsDroppedAndTheNextChainGetsItsOwn) {
  // For the chain this looks like silence, and it fails with -1. The simulator has made the answer
  // all the same, and it is kept for later.
  controller->shape = PtyController::Shape::HoldBack;
  Delivered& first = ask(on()->ReadVersion(nullptr, &rig.window, 2, 1084));
  EXPECT_EQ(first.wParam, -1);
  controller->shape = PtyController::Shape::Whole;
  const QByteArray late = controller->heldBack();  // the answer to ReadVersion, too late
  // bytesRead is a running count, so it is noted before the write and the size of the late answer
  // is added to it.
  const qint64 before = link->bytesRead();
  controller->write(late);
  // The late bytes have reached the link before the next request.
  ASSERT_TRUE(QTest::qWaitFor([&] { return link->bytesRead() >= before + late.size(); }, 3000));
  Delivered& next = ask(on()->ModeRead(nullptr, &rig.window, 1084));
  EXPECT_EQ(next.message, kv::UM_COMM_REPLY);
  // 30 belongs to ModeRead. The late answer taken for this one would show up as 28.
  EXPECT_EQ(analOf(next).GetAnalCode(), 30);
}

TEST_P(Serial, AnOverlongFrameClosesTheLinkAndAHangUpIsLostWhenItComes) {
  controller->shape = PtyController::Shape::Overlong;
  Delivered& bad = ask(enq());
  EXPECT_EQ(bad.message, kv::UM_COMM_ERROR);
  // Unlike silence, an overlong frame ends the use of the link.
  EXPECT_EQ(bad.wParam, -3);
  controller->shape = PtyController::Shape::Whole;
  // The link stays closed: later chains are not sent.
  EXPECT_EQ(ask(enq()).chain->IsSendedPackitOK(), 0);

  // A fresh link; then the cable is pulled out.
  rig.manager->DisConnect();
  plugIn();
  EXPECT_EQ(ask(enq()).message, kv::UM_COMM_REPLY);
  controller->closeMaster();
  // The hang-up is reported when it comes, with nothing asked: the error of
  // a lost link, without a chain.
  const std::size_t before = rig.window.got.size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.settle(before + 1); }, 3000));
  EXPECT_EQ(rig.window.got[before].message, kv::UM_COMM_ERROR);
  EXPECT_EQ(rig.window.got[before].wParam, -2);
  EXPECT_EQ(rig.window.got[before].chain, nullptr);
  ASSERT_TRUE(link->lost());
  // The first request after the hang-up still reports -2, this time with its chain; the one after
  // that is no longer sent.
  Delivered& lost = ask(enq());
  EXPECT_EQ(lost.message, kv::UM_COMM_ERROR);
  EXPECT_EQ(lost.wParam, -2);
  EXPECT_EQ(ask(enq()).chain->IsSendedPackitOK(), 0);
}

TEST_P(Serial, KoreanVariableNamesAndAnUnsolicitedStop) {
  kv::testing::ShippedDeviceMap devices(130, 'A');
  CVRKDeviceEntity* d5 = devices.map.GetDeviceEntity(QStringLiteral("D0005"), 0);
  ASSERT_NE(d5, nullptr);
  // Hangul does not fit into one byte per character, so equal texts in the simulator's store show
  // that name and comment survive the conversion on the way.
  d5->SetVariable(QStringLiteral("유량계"));
  d5->SetComment(QStringLiteral("흐름"));
  CObArray vars;
  vars.Add(d5);
  Delivered& w = ask(on()->InsertVariable(nullptr, &rig.window, &vars, 1125));
  EXPECT_EQ(w.message, kv::UM_COMM_REPLY);
  const auto stored = rig.sim->variables();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.begin()->second.name, QStringLiteral("유량계"));
  EXPECT_EQ(stored.begin()->second.comment, QStringLiteral("흐름"));

}

TEST_P(Serial, GoStartToAStepBreakStopsUnasked) {
  // Uses a project of its own, with a downloaded program to run, and a second controller on that
  // project's simulator. The fixture's rig takes no part.
  Project p(GetParam());
  p.download({"LOAD X0000", "OUT Y0000", "LOAD X0001", "OUT Y0001", "END"});
  p.sim->setMode(34);
  PtyController pty(p.sim);
  p.manager->DisConnect();
  p.manager->SetLink(std::make_unique<SerialLink>(pty.settings()));
  ASSERT_EQ(p.manager->Connect(), 1);
  // Removes the messages of the setup, so that what follows is counted from an empty list.
  p.window.got.clear();
  CVRKOnline* online = p.manager->GetClassOnline();
  const auto send = [&](CVRKMakeCommEx* chain) -> Delivered& {
    const std::size_t before = p.window.got.size();
    EXPECT_EQ(online->WriteComm(chain, 0), 1);
    p.settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.got.size() > before; }, 3000));
    // A reference has to be returned even when nothing came. The static object outlives the call,
    // and the failed EXPECT has already noted the error.
    static Delivered none;
    return p.window.got.size() > before ? p.window.got[before] : none;
  };
  ASSERT_EQ(send(online->SetBreakPointStep(nullptr, nullptr, 3, 1115)).message, kv::UM_COMM_REPLY);
  Delivered& go = send(online->GoStart(nullptr, nullptr, 0, 1114));
  ASSERT_EQ(go.message, kv::UM_COMM_REPLY);
  // The start has been acknowledged and nothing more: the break is not reached until the simulator
  // is advanced below.
  ASSERT_EQ(go.chain->GetCommData(0)->GetRecvDataArray().size(), 1);
  EXPECT_EQ(analOf(go).GetAnalCode(), 6);
  const std::size_t before = p.window.got.size();
  // Ten steps are more than enough to come to the break at step 3, and the run must still stop
  // there.
  p.sim->advanceSteps(10);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // In manual mode the manager handles input only when it is pumped, so the wait has to do
        // it itself.
        if (p.mode == Mode::Manual) p.manager->pump();
        return p.window.got.size() > before;
      },
      3000));
  const Delivered& stop = p.window.got[before];
  EXPECT_EQ(stop.message, kv::UM_COMM_REPLY);
  // 90 is the code of the stop report. The frame was not asked for, yet it arrives as an ordinary
  // reply message.
  EXPECT_EQ(stop.wParam, 90);
  CVRKCommAnal s90;
  ASSERT_GE(s90.Anal(stop.chain.get()), 1);
  EXPECT_EQ(s90.GetStepNo(), 3);
  QTest::qWait(50);  // a fixed wait: a second stop report must not come, so there is no condition
  p.settle();
  EXPECT_EQ(p.window.got.size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, Serial, ::testing::Values(Mode::Manual, Mode::Threaded), modeName);

TEST(SerialPort, CommKindChoosesTheLink) {
  kv::testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const struct {
    const char* kind;  // nullptr: absent
    const char* link;
  } cases[] = {{"SERIAL", "serial"}, {"serial", "serial"}, {"ETHERNET", "tcp"},
               {"USB", "in-process"}, {nullptr, "in-process"}, {"FOO", "in-process"}};
  for (const auto& c : cases) {
    ProfileKeys keys;
    if (c.kind != nullptr) keys.setup("COMM_KIND", QString::fromLatin1(c.kind));
    // The settings for the serial port and for TCP are present in every round, so that COMM_KIND
    // alone makes the choice. Its case does not matter, and an unknown or absent kind gives the
    // in-process link.
    keys.setup("COMPORT", pty.slavePath());
    keys.setup("ETHERNET", QStringLiteral("127.0.0.1"));
    keys.setup("ETHERNET_PORT", QStringLiteral("1"));  // nothing listens there
    ProfileConnect con;
    con.manager.SetReplyTimeout(200);
    // The link is told by its effects: a failed Connect stands for TCP, bytes on the master for
    // serial, and a quiet master for in-process.
    QString link = QStringLiteral("tcp");  // nothing listens: Connect fails
    if (con.result == 1) {
      CVRKOnline* online = con.manager.GetClassOnline();
      ASSERT_EQ(online->WriteComm(online->ENQ(nullptr, &con.window, 1084), 1), 1);
      // A serial request reaches the master; the in-process one answers.
      link = pty.read(1000).isEmpty() ? QStringLiteral("in-process") : QStringLiteral("serial");
    }
    EXPECT_EQ(link, QString::fromLatin1(c.link)) << (c.kind ? c.kind : "absent");
    // Holds for the failed TCP connection too: Connect returns 0 there without an output line,
    // unlike with a missing serial port.
    EXPECT_TRUE(con.window.output.isEmpty());
  }
}

TEST(Kvsim, ServesThePseudoTerminalAsASerialPort) {
  kv::testing::KvsimProcess sim({QStringLiteral("--serial-pty")});
  ASSERT_TRUE(sim.started());
  const QString path = sim.waitForLine("kvsim serial port ");
  ASSERT_TRUE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
  // None of these bits may be set, so the port is closed to everyone but its owner.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
  // Has to come before the project, which connects while it is being constructed.
  sim.useSerialPort(path);
  Project p(Mode::Threaded, 130, 'A', true);
  ASSERT_TRUE(p.connected);
  p.manager->SetReplyTimeout(3000);
  CVRKOnline* on = p.manager->GetClassOnline();
  QObject* w = &p.window;
  const auto run = [&](CVRKMakeCommEx* chain, int flag = 1) -> Delivered& {
    const std::size_t before = p.window.got.size();
    EXPECT_EQ(on->WriteComm(chain, flag), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.got.size() > before; }, 30000));
    static Delivered none;
    return p.window.got.size() > before ? p.window.got[before] : none;
  };
  const auto connectChain = [&] {
    CVRKMakeCommEx* chain = on->ENQ(nullptr, w, 1084);
    on->ReadVersion(chain, w, 2, 1084);
    on->ReadVersion(chain, w, 1, 1084);
    on->ModeRead(chain, w, 1084);
    Delivered& c = run(chain);
    EXPECT_EQ(c.message, kv::UM_COMM_REPLY);
    // The mode is in the fourth answer, at index 3. If the chain failed there are no answers to
    // read, and -1 matches no expected mode.
    return c.message == kv::UM_COMM_REPLY ? analOf(c, 3).GetPLCMode() : -1;
  };
  EXPECT_EQ(connectChain(), 32);

  // Download and an equal upload.
  p.window.program = {QStringLiteral("001010000000"), QStringLiteral("004014000000"), QStringLiteral("FFFF")};
  p.window.params = {QStringLiteral("0011")};
  ASSERT_EQ(p.manager->GetClassDownload()->DoDownload(w, 0), 1);
  // DoDownload returning 1 means that the job was accepted. Its end is known from the output line,
  // so the test waits for that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.window.output.isEmpty(); }, 10000));
  EXPECT_EQ(p.window.output.front(), QStringLiteral("The download has been completed."));
  CVRKCommUpload* up = p.manager->GetClassUpload();
  ASSERT_EQ(up->DoUpload(w, 1), 1);
  // The upload is complete when DoUpload returns, so its arrays can be compared without a wait.
  EXPECT_EQ(up->m_arrProgram, p.window.program);
  EXPECT_EQ(up->m_arrParameter, p.window.params);

  // Forced I/O written and read back.
  CVRKDeviceEntity* y = p.devices.map.GetDeviceEntity(QStringLiteral("Y0000"), 1);
  ASSERT_NE(y, nullptr);
  // The text is 01, two hex digits of code, four of word address, one of bit address and the value
  // 1. As an example, code 1, word address 18 and bit 10 would give 01010012A1. The widths are
  // fixed, so small numbers need their leading zeros.
  const QString forced = QStringLiteral("01%1%2%3%4")
                             .arg(y->GetCode(), 2, 16, QLatin1Char('0'))
                             .arg(y->GetWordAddr(), 4, 16, QLatin1Char('0'))
                             .arg(y->GetBitAddr(), 1, 16)
                             .arg(1)
                             .toUpper();
  EXPECT_EQ(analOf(run(on->SetEffectIO(nullptr, w, forced, 1064))).GetAnalCode(), 6);
  EXPECT_EQ(analOf(run(on->ReadEffectIO(nullptr, w, 1064))).GetEffectIOCount(), 1);

  // RUN: the forced output shows in the monitored values.
  EXPECT_EQ(analOf(run(on->ModeRun(nullptr, w, 1064))).GetAnalCode(), 6);
  const int yWord = y->GetDirectAddr();
  // The monitor asks the window which words to read, so the address must be there before
  // MonitorStart. The values it reads end up in the device map.
  p.window.addresses = {static_cast<quint32>(yWord)};
  p.manager->MonitorStart(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.window.valuesProject.empty(); }, 30000));
  p.manager->MonitorStart(0);
  // The remainder by 16 gives the place of the bit inside its word; bit 10, for example, is tested
  // with the mask 0x400.
  EXPECT_NE(p.devices.map.GetCurrWordValue(yWord) & (1u << (y->GetBitAddr() % 16)), 0u);

  // DEBUG: one scan stops at 0.
  EXPECT_EQ(analOf(run(on->ModeDebug(nullptr, w, 1064))).GetAnalCode(), 6);
  Delivered& scan = run(on->Go1Scan(nullptr, nullptr, 0, 1114), 0);
  // Acknowledgement and stop report come back as two frames for the one command, and the second is
  // analysed below. After GoStart the stop arrived as a message of its own.
  ASSERT_EQ(scan.chain->GetCommData(0)->GetRecvDataArray().size(), 2);
  CVRKCommAnal stop;
  stop.Anal(scan.chain->GetCommData(0)->GetRecvDataArray()[1]);
  EXPECT_EQ(stop.GetAnalCode(), 90);
  EXPECT_EQ(stop.GetStepNo(), 0);

  // Disconnect and connect again: the port opens anew.
  p.manager->DisConnect();
  ASSERT_EQ(p.manager->Connect(), 1);
  // 34 is the mode left by ModeDebug above, where the first connection had found 32, so the state
  // in kvsim outlasts the disconnect.
  EXPECT_EQ(connectChain(), 34);

  // A word written over TCP reads back over the serial port.
  CVRKDeviceEntity* d5 = p.devices.map.GetDeviceEntity(QStringLiteral("D0005"), 0);
  ASSERT_NE(d5, nullptr);
  // Changes what the next manager connects to. The project keeps its open serial link, so for a
  // while kvsim serves both at once.
  sim.useTcp();
  {
    Window tcpWindow;
    CVRKCommManager tcp(2, nullptr, &p.devices.map, nullptr);
    ASSERT_EQ(tcp.Create(&tcpWindow), 1);
    ASSERT_EQ(tcp.Connect(), 1);
    ASSERT_EQ(tcp.GetClassOnline()->WriteComm(tcp.GetClassOnline()->WriteWordDeviceValue(nullptr, &tcpWindow, d5, 1, 0x1234u, 1124), 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tcpWindow.got.empty(); }, 30000));
    EXPECT_EQ(analOf(tcpWindow.got[0]).GetAnalCode(), 6);
  }
  const CVRKCommAnal read = analOf(run(on->ReadWordDeviceValue(nullptr, w, d5, 1, 1064)));
  ASSERT_EQ(read.GetDWordArray().size(), 1u);
  // One word was written, so the comparison is limited to the low 16 bits of the value read.
  EXPECT_EQ(read.GetDWordArray()[0] & 0xFFFFu, 0x1234u);

  // Killing kvsim: the port is gone.
  sim.kill();
  // The end of kvsim closes the master of the pseudo-terminal, so the request fails with -2, the
  // same error as for a pulled cable.
  Delivered& lost = run(on->ModeRead(nullptr, w, 1064));
  EXPECT_EQ(lost.message, kv::UM_COMM_ERROR);
  EXPECT_EQ(lost.wParam, -2);
}

}  // namespace
