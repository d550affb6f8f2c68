/*
 * Draws the values of chosen devices as scrolling traces, one channel widget per row. A fast timer
 * in the dialog decides when a sample is due and then has every channel record its device's
 * current value. Painting is planned afresh from the stored samples, and one scroll bar sets the
 * view position of all channels. Settings can be changed only through a button that is disabled
 * during a run, and applying them keeps the channels, with their samples, of devices that remain
 * chosen.
 */
#include "dialogs/debug/core/VRKTimeChart.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/debug/core/VRKTimeChartDevice.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "platform/clock.h"

namespace {

constexpr int kChannelLeft = 115;
constexpr int kChannelTop = 14;
constexpr int kChannelHeight = 30;
// The part of the dialog's width that channels do not use: 115 on the left and 15 on the right.
constexpr int kSideMargin = 130;
constexpr int kFirstWidth = 447;
// Equals the top margin of 14 plus eight rows of 30. It is a fixed number, so a change to the row
// height or row count must be carried over here.
constexpr int kScrollTop = 254;
constexpr int kScrollHeight = 18;
constexpr int kTickMs = 10;

const QColor kGridColour(0, 128, 0);
const QColor kTraceColour(255, 255, 0);

}  // namespace

CVRKTimeChartEntity::CVRKTimeChartEntity(int id, int row, CVRKDeviceEntity* device, QWidget* parent)
    : QWidget(parent), m_nId(id), m_nRow(row), m_pDevice(device) {
  setObjectName(QString::number(id));
  setWindowTitle(QStringLiteral("TimeChart"));
  // Qt no longer erases the background before painting, so Paint() must cover the whole rectangle,
  // which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// A channel without a device records nothing and stays empty.
void CVRKTimeChartEntity::Sample() {
  if (m_pDevice == nullptr) return;
  m_samples.Add(m_pDevice->GetCurrValue());
  update();
}

void CVRKTimeChartEntity::SetViewPosition(int position) {
  if (m_samples.SetViewPosition(position)) update();
}

// Draws in layers: background, grid, trace, then texts. The texts have no pen of their own and
// take the trace colour that is still set.
void CVRKTimeChartEntity::Paint(QPainter& painter, const QRect& rect, const kv::debug::ChartPlan& plan) {
  painter.fillRect(rect, Qt::black);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kGridColour, 1, Qt::SolidLine));
  for (const kv::debug::ChartLine& l : plan.grid) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
  painter.setPen(QPen(kTraceColour, 1, Qt::SolidLine));
  painter.setBackgroundMode(Qt::TransparentMode);
  for (const kv::debug::ChartLine& l : plan.trace) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
  for (const kv::debug::ChartText& t : plan.texts) {
    painter.drawText(t.cell, Qt::AlignCenter | Qt::TextSingleLine, t.text);
  }
}

void CVRKTimeChartEntity::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const kv::debug::ChartPlan plan =
      kv::debug::PlanChannel(rect(), m_samples, m_pDevice != nullptr, m_pDevice != nullptr && m_pDevice->IsBitDevice());
  Paint(painter, rect(), plan);
}

CVRKTimeChartDialog::CVRKTimeChartDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                         CVRKDataArray* list, QWidget* parent)
    : QDialog(parent), m_pDevices(devices), m_pConnection(connection), m_pList(list) {
  setObjectName(QStringLiteral("dialog19011"));
  setWindowTitle(QStringLiteral("Time chart"));

  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, &CVRKTimeChartDialog::OnTimer);

  for (int r = 0; r < kRows; ++r) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(QString::number(19063 + r));
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one of
    // them.
    b->setAutoDefault(false);
    b->setGeometry(10, kChannelTop + kChannelHeight * r, 100, kChannelHeight);
    m_rowButtons[static_cast<std::size_t>(r)] = b;
    CVRKDeviceEntity* device = nullptr;
    // A row past the end of the list, or an entry that is not a device entity, gets an empty
    // channel.
    if (m_pList != nullptr && r < m_pList->GetSize()) device = dynamic_cast<CVRKDeviceEntity*>(m_pList->GetAt(r));
    m_channels[static_cast<std::size_t>(r)] = NewChannel(r, device);
  }
  m_pScroll = new QScrollBar(Qt::Horizontal, this);
  m_pScroll->setObjectName(QStringLiteral("19072"));
  m_pScroll->setRange(0, kv::debug::ChartSamples::kNewest);
  m_pScroll->setSingleStep(1);
  // Range and value are set before the signals are connected, so this does not run ApplyScroll().
  // The view opens at the newest samples.
  m_pScroll->setValue(kv::debug::ChartSamples::kNewest);
  // A line or page step applies at once; a drag of the thumb when it ends.
  connect(m_pScroll, &QScrollBar::valueChanged, this, [this] {
    if (!m_pScroll->isSliderDown()) ApplyScroll();
  });
  connect(m_pScroll, &QScrollBar::sliderReleased, this, &CVRKTimeChartDialog::ApplyScroll);

  auto button = [this](const char* text, int id, int x) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    b->setGeometry(x, 282, 90, 26);
    return b;
  };
  m_pStart = button("Start", 19055, 115);
  m_pStop = button("Stop", 19056, 210);
  m_pSettings = button("Settings", 19084, 305);
  m_pClose = button("Close", 19029, 472);
  connect(m_pStart, &QPushButton::clicked, this, &CVRKTimeChartDialog::OnStart);
  connect(m_pStop, &QPushButton::clicked, this, &CVRKTimeChartDialog::OnStop);
  connect(m_pSettings, &QPushButton::clicked, this, &CVRKTimeChartDialog::OnSettings);
  connect(m_pClose, &QPushButton::clicked, this, &CVRKTimeChartDialog::accept);
  UpdateButtons();
  resize(kFirstWidth + kSideMargin, 318);
  // The channels were first placed using the dialog's initial width. Qt may hold back the resize
  // event until the dialog is shown, so they are placed again here with the new width, 577 - 130 =
  // 447.
  for (int r = 0; r < kRows; ++r) PlaceChannel(m_channels[static_cast<std::size_t>(r)], r);
}

CVRKTimeChartDialog::~CVRKTimeChartDialog() {
  // Reached when the dialog is destroyed during a run, without Stop. The timer is halted first,
  // then monitoring is ended if there is still an online object.
  if (m_bRunning) {
    m_timer.stop();
    m_bRunning = false;
    if (m_pConnection != nullptr && m_pConnection->GetClassOnline() != nullptr) {
      m_pConnection->GetClassOnline()->MonitorEnd();
    }
  }
}

CVRKTimeChartEntity* CVRKTimeChartDialog::Channel(int row) const {
  return row >= 0 && row < kRows ? m_channels[static_cast<std::size_t>(row)] : nullptr;
}

// Never below 1, so a very narrow dialog still gives a valid geometry.
int CVRKTimeChartDialog::ChannelWidth() const { return std::max(1, width() - kSideMargin); }

// The dialog is the Qt parent and owns the channel, while the caller must store the result in
// m_channels. A new channel takes over the scroll position so that it lines up with the others;
// the scroll bar is still null when the constructor makes the first ones. show() is needed because
// a child added to a visible parent stays hidden.
CVRKTimeChartEntity* CVRKTimeChartDialog::NewChannel(int row, CVRKDeviceEntity* device) {
  auto* channel = new CVRKTimeChartEntity(m_pool.Take(), row, device, this);
  if (m_pScroll != nullptr) channel->Samples().SetViewPosition(m_pScroll->value());
  PlaceChannel(channel, row);
  channel->show();
  m_rowButtons[static_cast<std::size_t>(row)]->setText(device != nullptr ? device->GetName() : QStringLiteral("..."));
  return channel;
}

void CVRKTimeChartDialog::PlaceChannel(CVRKTimeChartEntity* channel, int row) {
  channel->SetRow(row);
  channel->setGeometry(kChannelLeft, kChannelTop + kChannelHeight * row, ChannelWidth(), kChannelHeight);
}

void CVRKTimeChartDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  for (int r = 0; r < kRows; ++r) {
    if (CVRKTimeChartEntity* c = Channel(r)) PlaceChannel(c, r);
  }
  if (m_pScroll != nullptr) {
    m_pScroll->setGeometry(kChannelLeft, kScrollTop, ChannelWidth(), kScrollHeight);
    // Read after the channels have been placed, so a page step follows channel 0 at its new size.
    m_pScroll->setPageStep(Channel(0) != nullptr ? Channel(0)->GetCellCount() : 10);
  }
}

void CVRKTimeChartDialog::UpdateButtons() {
  m_pSettings->setEnabled(!m_bRunning);
  m_pStart->setEnabled(!m_bRunning);
  m_pClose->setEnabled(!m_bRunning);
  m_pStop->setEnabled(m_bRunning);
}

void CVRKTimeChartDialog::OnStart() {
  if (m_bRunning) return;
  m_bRunning = true;
  // Remembers whether there was a connection at the start. OnTimer() watches for its loss only
  // then, which also ensures that m_pConnection is not null there.
  m_bConnected = m_pConnection != nullptr && m_pConnection->IsConnected() != 0;
  // With no previous sample, the first tick records at once and does not wait an interval.
  m_lastSample.reset();
  m_timer.start();
  if (m_pList != nullptr) m_pList->SetOnlineMonitorRegist(1);
  UpdateButtons();
}

void CVRKTimeChartDialog::OnStop() {
  if (!m_bRunning) return;
  m_timer.stop();
  m_bRunning = false;
  UpdateButtons();
}

void CVRKTimeChartDialog::OnTimer() {
  // The connection ended under the chart (the manager it was given may
  // outlive it until the chart closes): what its devices hold is no longer
  // live, and the chart stops as Stop stops it.
  if (m_bConnected && m_pConnection->IsConnected() == 0) {
    OnStop();
    return;
  }
  const qint64 now = kv::tickCount();
  // The timer only polls; m_nInterval sets the sampling rate. With an interval of 100 and a last
  // sample at 1000, a tick at 1099 is skipped and one at 1104 records. The next is then due at
  // 1204, so delays are not made up by extra samples.
  if (m_lastSample && now < *m_lastSample + m_nInterval) return;
  m_lastSample = now;
  for (CVRKTimeChartEntity* c : m_channels) {
    if (c != nullptr) c->Sample();
  }
}

void CVRKTimeChartDialog::ApplyScroll() {
  for (CVRKTimeChartEntity* c : m_channels) {
    if (c != nullptr) c->SetViewPosition(m_pScroll->value());
  }
}

void CVRKTimeChartDialog::OnSettings() {
  std::vector<CVRKDeviceEntity*> current;
  for (CVRKTimeChartEntity* c : m_channels) {
    // Empty channels are left out, so devices on rows 0 and 2 reach the settings dialog as entries
    // 0 and 1.
    if (c != nullptr && c->GetDevice() != nullptr) current.push_back(c->GetDevice());
  }
  CVRKTimeChartDevice settings(m_pDevices, current, m_nInterval, this);
  if (settings.exec() != QDialog::Accepted) return;
  ApplySettings(settings.GetDevices(), settings.GetInterval());
}

void CVRKTimeChartDialog::ApplySettings(const std::vector<CVRKDeviceEntity*>& chosen, int interval) {
  // An interval of zero or less keeps the previous one.
  if (interval > 0) m_nInterval = interval;
  if (m_pList != nullptr) {
    m_pList->RemoveAll();
    for (CVRKDeviceEntity* d : chosen) m_pList->Add(d);
  }
  std::array<CVRKTimeChartEntity*, kRows> old = m_channels;
  m_channels.fill(nullptr);
  // Choices beyond kRows go into the list but get no channel.
  const int used = std::min<int>(static_cast<int>(chosen.size()), kRows);
  // Reuse first, so a kept channel's id is never handed to a new one.
  for (int k = 0; k < used; ++k) {
    CVRKDeviceEntity* device = chosen[static_cast<std::size_t>(k)];
    for (CVRKTimeChartEntity*& c : old) {
      if (c != nullptr && device != nullptr && c->GetDevice() == device) {
        PlaceChannel(c, k);
        m_rowButtons[static_cast<std::size_t>(k)]->setText(device->GetName());
        m_channels[static_cast<std::size_t>(k)] = c;
        // Marks the old channel as taken. If a device is chosen twice, only its first row keeps
        // the samples and the second gets a new channel. For old rows A, B, C and a choice of C,
        // A, both move with their samples and B is left for deletion.
        c = nullptr;
        break;
      }
    }
  }
  for (CVRKTimeChartEntity*& c : old) {
    if (c == nullptr) continue;
    // Ids go back to the pool before the loop below takes new ones.
    m_pool.Give(c->GetId());
    delete c;
    c = nullptr;
  }
  // Fills the rows that reused no channel: newly chosen devices, and empty channels for the rest,
  // so every row has a channel again.
  for (int k = 0; k < kRows; ++k) {
    if (m_channels[static_cast<std::size_t>(k)] != nullptr) continue;
    CVRKDeviceEntity* device = k < used ? chosen[static_cast<std::size_t>(k)] : nullptr;
    m_channels[static_cast<std::size_t>(k)] = NewChannel(k, device);
  }
}
