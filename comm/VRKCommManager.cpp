#include "VRKCommManager.h"

#include <QCoreApplication>

#include "VRKCommData.h"
#include "VRKOnline.h"
#include "comm/engine.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "platform/window_messages.h"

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

 private:
  CVRKCommManager* manager_;
};

}  // namespace kv::comm

int CVRKCommDownload::MakeFrame() { return m_pManager->StartJob(QStringLiteral("MakeFrame()")); }

int CVRKCommDownload::DoDownload(QObject* window, int flag) {
  return m_pManager->StartJob(QStringLiteral("DoDownload(%1, %2)").arg(window ? QStringLiteral("window") : QStringLiteral("null")).arg(flag));
}

int CVRKCommUpload::DoUpload(QObject* window, int flag) {
  return m_pManager->StartJob(QStringLiteral("DoUpload(%1, %2)").arg(window ? QStringLiteral("window") : QStringLiteral("null")).arg(flag));
}

int CVRKCommCompare::DoCompare(QObject* window, int program, int parameter, int fromStep, int toStep) {
  return m_pManager->StartJob(QStringLiteral("DoCompare(%1, %2, %3, %4, %5)")
                                  .arg(window ? QStringLiteral("window") : QStringLiteral("null"))
                                  .arg(program)
                                  .arg(parameter)
                                  .arg(fromStep)
                                  .arg(toStep));
}

CVRKCommManager::CVRKCommManager(int projectId, CVRKDocEntity* document, CVRKDeviceContainer* devices,
                                 CVRKAppCommand* catalogue)
    : m_nProjectID(projectId),
      m_pDocEntity(document),
      m_pOrvane(devices),
      m_pAppCommand(catalogue),
      m_pOnline(std::make_unique<CVRKOnline>(this)),
      m_pDownload(std::make_unique<CVRKCommDownload>(this)),
      m_pUpload(std::make_unique<CVRKCommUpload>(this)),
      m_pCompare(std::make_unique<CVRKCommCompare>(this)) {}

CVRKCommManager::~CVRKCommManager() {
  // Not virtual here: a derived manager has already been taken apart.
  if (m_pEngine) m_pEngine->stop();
  m_pEngine.reset();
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
  if (!m_pEngine) m_pLink = std::move(link);
}

int CVRKCommManager::Connect() {
  if (m_pEngine) return 1;
  if (!m_pProxy) return 0;
  if (!m_pLink) m_pLink = std::make_unique<kv::comm::InProcessLink>(kv::comm::SimController::processDefault());
  kv::comm::DeliveryProxy* proxy = m_pProxy.get();
  auto engine = std::make_unique<kv::comm::Engine>(*m_pLink, m_bManual, m_nTimeoutMs, [proxy] { proxy->wake(); });
  if (!engine->start()) return 0;
  m_pEngine = std::move(engine);
  return 1;
}

void CVRKCommManager::DisConnect() {
  if (!m_pEngine) return;
  std::unique_ptr<kv::comm::Engine> engine = std::move(m_pEngine);
  engine->stop();
}

int CVRKCommManager::IsWriteCommThread() const { return m_pEngine && m_pEngine->busy() ? 1 : 0; }

int CVRKCommManager::QueueChain(CVRKMakeCommEx* chain, int flag) {
  std::unique_ptr<CVRKMakeCommEx> owned(chain);
  if (!owned || !m_pEngine) return 0;
  m_pEngine->enqueue(std::move(owned), flag);
  return 1;
}

int CVRKCommManager::StartJob(const QString& /*call*/) { return 0; }

int CVRKCommManager::pump() {
  if (!m_pEngine || !m_bManual) return 0;
  m_pEngine->runQueued();
  int delivered = 0;
  QPointer<QObject> alive(m_pProxy.get());
  while (alive && m_pEngine) {
    std::optional<kv::comm::Finished> f = m_pEngine->takeFinished();
    if (!f) break;
    ++delivered;
    DeliverToWindow(f->message, f->wParam, std::move(f->chain));
  }
  return delivered;
}

void CVRKCommManager::DeliverPending() {
  // A handler may disconnect or delete this manager; the proxy dies with it.
  QPointer<QObject> alive(m_pProxy.get());
  while (alive && m_pEngine) {
    std::optional<kv::comm::Finished> f = m_pEngine->takeFinished();
    if (!f) return;
    DeliverToWindow(f->message, f->wParam, std::move(f->chain));
  }
}

void CVRKCommManager::DeliverToWindow(int message, quintptr wParam, std::unique_ptr<CVRKMakeCommEx> chain) {
  QObject* window = m_pWindow.data();
  if (window == nullptr) return;  // the chain is deleted here
  kv::WindowMessageEvent event(message, wParam, kv::toLParam(chain.get()));
  QCoreApplication::sendEvent(window, &event);
  if (event.isAccepted()) (void)chain.release();  // the handler owns it now
}
