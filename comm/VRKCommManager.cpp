#include "comm/VRKCommManager.h"

#include <QCoreApplication>

#include <algorithm>

#include "comm/VRKCommData.h"
#include "comm/VRKOnline.h"
#include "comm/engine.h"
#include "comm/link.h"
#include "comm/manager_calls.h"
#include "comm/serial_link.h"
#include "comm/sim_controller.h"
#include "comm/tcp_link.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "platform/message_traits.h"
#include "platform/settings.h"

namespace kv::comm {

// Lives on the GUI thread; the worker wakes it with a queued call, and it
// hands the finished chains to the manager's window there. Pending wake-ups
// die with it.
class DeliveryProxy : public QObject {
 public:
  explicit DeliveryProxy(CVRKCommManager* manager) : manager_(manager) {}

  void wake() {
    QMetaObject::invokeMethod(this, [this] { manager_->DeliverPending(); }, Qt::QueuedConnection);
  }
  void wakeGui() {
    QMetaObject::invokeMethod(this, [this] { manager_->ServeGui(); }, Qt::QueuedConnection);
  }

 private:
  CVRKCommManager* manager_;
};

}  // namespace kv::comm

CVRKCommManager::CVRKCommManager(int projectId, CVRKDocEntity* document, CVRKDeviceContainer* devices,
                                 CVRKAppCommand* catalogue)
    : m_nProjectID(projectId),
      m_pDocEntity(document),
      m_pOrvane(devices),
      m_pAppCommand(catalogue),
      m_pOnline(std::make_unique<CVRKOnline>(this)),
      m_pDownload(std::make_unique<CVRKCommDownload>(this)),
      m_pUpload(std::make_unique<CVRKCommUpload>(this)),
      m_pCompare(std::make_unique<CVRKCommCompare>(this)),
      m_pCalls(std::make_shared<CallState>()) {}

CVRKCommManager::~CVRKCommManager() {
  // Not virtual here: a derived manager has already been taken apart.
  m_pCalls->alive = false;
  std::unique_ptr<kv::comm::Engine> engine = std::move(m_pEngine);
  if (engine) engine->stop();
  if (m_pCalls->depth > 0) {
    // Deleted by a handler that one of this manager's calls reached: the
    // engine that call runs in, and the link under it, go when it returns.
    if (engine) m_pCalls->engines.push_back(std::move(engine));
    m_pCalls->link = std::move(m_pLink);
  }
  engine.reset();
  m_pProxy.reset();
}

int CVRKCommManager::Create(QObject* window) {
  if (window == nullptr) return 0;
  m_pWindow = window;
  // One proxy for the manager's life: a running worker wakes it.
  if (!m_pProxy) m_pProxy = std::make_unique<kv::comm::DeliveryProxy>(this);
  if (!m_pEngine && window->thread() != m_pProxy->thread()) m_pProxy->moveToThread(window->thread());
  return 1;
}

void CVRKCommManager::SetLink(std::unique_ptr<kv::comm::Link> link) {
  if (m_pEngine) return;
  m_pLink = std::move(link);
  m_bLinkInjected = m_pLink != nullptr;
}

int CVRKCommManager::Connect() {
  if (m_pEngine) return 1;
  if (!m_pProxy) return 0;
  if (!m_bLinkInjected) {
    // The profile chooses: SERIAL opens the serial port, ETHERNET reaches a
    // controller (kvsim) over TCP; anything else, absent included, is the
    // process-wide simulated controller.
    const kv::Profile profile = kv::Profile::application();
    const QString section = QStringLiteral("COMMUNICATION_SETUP");
    const QString kind = profile.readString(section, QStringLiteral("COMM_KIND")).trimmed().toUpper();
    if (kind == QLatin1String("SERIAL")) {
      m_pLink = std::make_unique<kv::comm::SerialLink>(kv::comm::readPortSettings(profile));
    } else if (kind == QLatin1String("ETHERNET")) {
      m_pLink = std::make_unique<kv::comm::TcpLink>(
          profile.readString(section, QStringLiteral("ETHERNET"), QStringLiteral("127.0.0.1")).trimmed(),
          profile.readInt(section, QStringLiteral("ETHERNET_PORT"), 10000));
    } else {
      m_pLink.reset();
    }
  }
  if (!m_pLink) {
    std::shared_ptr<kv::comm::SimController> controller = kv::comm::SimController::processDefault();
    int series = m_nControllerSeries;
    int type = m_nControllerType;
    if ((series == 0 || type == 0) && m_pOrvane != nullptr) {
      series = m_pOrvane->m_nSeriesCode;
      type = m_pOrvane->m_nTypeCode;
    }
    // The controller inside the program is always one of the connecting
    // project's type; without a project it stays what it is.
    if (series != 0 && type != 0) controller->plugIn(series, type);
    m_pLink = std::make_unique<kv::comm::InProcessLink>(controller);
  }
  kv::comm::DeliveryProxy* proxy = m_pProxy.get();
  auto engine = std::make_unique<kv::comm::Engine>(
      *m_pLink, m_bManual, m_nTimeoutMs, [proxy] { proxy->wake(); }, [proxy] { proxy->wakeGui(); });
  kv::comm::Engine* raw = engine.get();
  QPointer<QObject> window = m_pWindow;
  m_pLink->setUnsolicited([raw, window](const QByteArray& frame) { raw->unsolicited(frame, window.data()); });
  // A link whose other end goes is said to be lost at once, as a request
  // that met the end would say it.
  m_pLink->setEnded([raw] { raw->linkEnded(); });
  if (!engine->start()) {
    // The frame shows nothing when Connect fails, so a port that cannot be
    // opened says why in the output window.
    if (auto* serial = dynamic_cast<kv::comm::SerialLink*>(m_pLink.get())) {
      QString text = serial->errorText();
      if (!text.isEmpty()) kv::send<kv::wm::UM_OUTPUT_TEXT>(m_pWindow.data(), {}, &text);
    }
    return 0;
  }
  m_pEngine = std::move(engine);
  m_pJobs->store(0);
  InstallMonitor();
  return 1;
}

void CVRKCommManager::DisConnect() {
  if (!m_pEngine) return;
  std::unique_ptr<kv::comm::Engine> engine = std::move(m_pEngine);
  engine->stop();
  Retire(std::move(engine));
}

void CVRKCommManager::Retire(std::unique_ptr<kv::comm::Engine> engine) {
  if (m_pCalls->depth > 0) {
    m_pCalls->engines.push_back(std::move(engine));
    return;
  }
  engine.reset();
}

void CVRKCommManager::ServeGui() {
  if (!m_pEngine) return;
  CallScope scope(m_pCalls);
  // The call may delete this manager: nothing of it is touched afterwards.
  m_pEngine->serveGuiCall();
}

void CVRKCommManager::MonitorStart(int on) {
  if (on && m_bMonitorMode) m_bRecollect = true;
  m_bMonitorMode = on ? 1 : 0;
  if (m_pEngine) m_pEngine->setMonitoring(m_bMonitorMode != 0);
}

void CVRKCommManager::SetMonitorPeriod(int milliseconds) {
  m_nMonitorPeriod = std::max(milliseconds, 1);
  if (m_pEngine) InstallMonitor();
}

int CVRKCommManager::IsWriteCommThread() const {
  return m_pEngine && (m_pEngine->busy() || m_pJobs->load() > 0) ? 1 : 0;
}

int CVRKCommManager::QueueChain(CVRKMakeCommEx* chain, int flag) {
  std::unique_ptr<CVRKMakeCommEx> owned(chain);
  if (!owned || !m_pEngine) return 0;
  m_pEngine->enqueue(std::move(owned), flag);
  return 1;
}

int CVRKCommManager::StartJob(const QString& /*call*/, const std::function<int()>& start) { return start(); }

int CVRKCommManager::pump() {
  if (!m_pEngine || !m_bManual) return 0;
  const std::shared_ptr<CallState> calls = m_pCalls;
  {
    // Jobs, the monitoring cycle and the handlers of the chains delivered
    // below may disconnect or delete the manager.
    CallScope scope(calls);
    m_pEngine->runQueued();
    if (calls->alive && m_pEngine) m_pEngine->runMonitorCycle();
  }
  if (!calls->alive || !m_pEngine) return 0;
  int delivered = 0;
  while (calls->alive && m_pEngine) {
    std::optional<kv::comm::Finished> f = m_pEngine->takeFinished();
    if (!f) break;
    if (f->action) {
      f->action();
      continue;
    }
    ++delivered;
    DeliverToWindow(f->message, f->wParam, std::move(f->chain));
  }
  return delivered;
}

void CVRKCommManager::DeliverPending() {
  // A handler may disconnect or delete this manager.
  if (!m_pEngine) return;
  const std::shared_ptr<CallState> calls = m_pCalls;
  while (calls->alive && m_pEngine) {
    std::optional<kv::comm::Finished> f = m_pEngine->takeFinished();
    if (!f) return;
    if (f->action) {
      f->action();
      continue;
    }
    DeliverToWindow(f->message, f->wParam, std::move(f->chain));
  }
}

void CVRKCommManager::DeliverToWindow(int message, quintptr wParam, std::unique_ptr<CVRKMakeCommEx> chain) {
  QObject* window = m_pWindow.data();
  if (window == nullptr) return;  // the chain is deleted here
  // The code of item 0 or the error, as the message's traits carry it.
  const int code = static_cast<int>(static_cast<qintptr>(wParam));
  kv::WindowMessageEvent event = message == kv::UM_COMM_ERROR
                                     ? kv::makeMessage<kv::wm::UM_COMM_ERROR>(message, code, chain.get())
                                     : kv::makeMessage<kv::wm::UM_COMM_REPLY>(message, code, chain.get());

  QCoreApplication::sendEvent(window, &event);
  if (event.isAccepted()) (void)chain.release();  // the handler owns it now
}
