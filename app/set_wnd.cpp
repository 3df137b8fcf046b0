/*
 * The settings window fills its language box from the language file, starts an update check worker
 * when it opens, and builds one list line per component as the worker reports them, moving the
 * progress ring as each line is answered. The worker's finish sets the status text. Progress
 * messages forwarded from an updating program then move the first unfinished line and switch the
 * status between updating, having updates and latest. Closing is refused while any line downloads
 * or updates, and the worker is stopped before the window closes or is destroyed.
 */
#include "app/set_wnd.h"

#include "app/language_config.h"
#include "app/registered_messages.h"
#include "controls/circle_progress_ui.h"
#include "platform/debug_log.h"
#include "ui/control_text.h"
#include "ui/resource_manager.h"
#include "update/last_check_date.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

using namespace q31::update;

namespace {

// A line an updating program may work on: one with an update it has not finished.
bool InUpdate(int state)
{
    // Every state whose value lies from kStateNeedUpdate to kStateUpdating counts, so any state
    // numbered between them counts too.
    return state >= kStateNeedUpdate && state <= kStateUpdating;
}

// Closing now would leave a transfer to the device half done.
bool BlocksClose(int state)
{
    return state == kStateDownloading || state == kStateUpdating;
}

QString StatusTextId(int status, UpdateFailure failure)
{
    // Indexed by the status value itself; the only caller, SetUpdateStatus, passes only statuses
    // it has range-checked.
    static constexpr const char* kTexts[] = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
                                             "ISUpdateINGText",   "UpdateIsLastText",   "NoUpdateServiceText"};
    // Only the no-answer status has reason-specific texts; any other failure, including None,
    // falls back to the table entry.
    if (status == kStatusNoUpdateInfo) {
        // Why no component got an answer.
        switch (failure) {
        case UpdateFailure::Untrusted:
            return QStringLiteral("NoUpdateUntrustedText");
        case UpdateFailure::Unreadable:
            return QStringLiteral("NoUpdateUnreadableText");
        case UpdateFailure::ErrorStatus:
            return QStringLiteral("NoUpdateErrorStatusText");
        default:
            break;
        }
    }
    return QString::fromLatin1(kTexts[status]);
}

}  // namespace

CSetWnd::CSetWnd(IMessageReceiver* languageTarget, int languageIndex, std::vector<UpdateComponent> components,
                 UpdateService service)
    : m_languageTarget(languageTarget),
      m_languageIndex(languageIndex),
      m_components(std::move(components)),
      m_service(std::move(service))
{
}

CSetWnd::~CSetWnd()
{
    StopWorkers();
}

void CSetWnd::InitWindow()
{
    m_languageCombo = m_pm.FindControl<QComboBox>(QStringLiteral("Language_combox_info"));
    m_list = m_pm.FindControl(QStringLiteral("device_update_list_info"));
    m_statusText = m_pm.FindControl(QStringLiteral("Update_Status_text"));
    m_statusImage = m_pm.FindControl(QStringLiteral("update_status_image"));
    m_statusRing = m_pm.FindControl<CCircleProgressUI>(QStringLiteral("update_status_ring"));
    FillLanguages();
    m_lastCheckDate = ReadOrCreateLastCheckDate();
    SetUpdateStatus(kStatusChecking);
    StartCheck();
}

void CSetWnd::FillLanguages()
{
    if (!m_languageCombo)
        return;
    // Blocked so that clearing and refilling the box does not report a language choice.
    const QSignalBlocker quiet(m_languageCombo);
    m_languageCombo->clear();
    for (const q31::app::LanguageEntry& language : q31::app::ReadLanguageConfig())
        m_languageCombo->addItem(QStringLiteral("%[%1]").arg(language.text));
    q31::ui::BindTexts(m_languageCombo);
    // An index the list does not have selects nothing.
    m_languageCombo->setCurrentIndex(m_languageIndex >= 0 && m_languageIndex < m_languageCombo->count()
                                         ? m_languageIndex
                                         : -1);
}

void CSetWnd::OnLanguageChosen(int index)
{
    // Indices outside the box are ignored; with no box, any non-negative index passes.
    if (index < 0 || (m_languageCombo && index >= m_languageCombo->count()))
        return;
    m_languageIndex = index;
    // Sent to the main window, whose language change comes back here as kLanguageChanged, posted
    // by the settings opener.
    if (m_languageTarget)
        SendMessageTo(*m_languageTarget, kLanguageChanged, WPARAM(index), 0);
}

void CSetWnd::StartCheck()
{
    UpdateCheckObserver observer;
    observer.linesAdded = [this](const std::vector<UpdateListLine>& lines) { OnLinesAdded(lines); };
    observer.lineUpdated = [this](std::size_t index, const UpdateListLine& line) { OnLineUpdated(index, line); };
    observer.finished = [this](const UpdateCheckResult& result) { OnCheckFinished(result); };
    // The worker reports through this window's message context, so the window has to outlive it;
    // the destructor stops the worker for that reason.
    m_worker = std::make_unique<CUpdateCheckWorker>(MessageContext(), std::move(observer));
    m_worker->Start(m_components, m_service);
}

void CSetWnd::OnLinesAdded(const std::vector<UpdateListLine>& lines)
{
    // Each batch replaces the earlier lines, so an index in m_lines is the worker's index for
    // OnLineUpdated.
    m_lines.clear();
    auto* layout = m_list ? qobject_cast<QBoxLayout*>(m_list->layout()) : nullptr;
    for (const UpdateListLine& line : lines) {
        auto item = std::make_unique<CUpdateInfoListItemUI>(line, m_list);
        // Before the list's closing spacer.
        if (layout && item->IsUsable())
            layout->insertWidget(layout->count() - 1, item->Root());
        // An unusable item is still kept, so that the indices stay in step with the worker's.
        m_lines.push_back(std::move(item));
    }
    if (m_statusRing)
        m_statusRing->setRange(0, int(lines.size()));
}

void CSetWnd::OnLineUpdated(std::size_t index, const UpdateListLine& line)
{
    // Updates for lines that were never added are dropped.
    if (index >= m_lines.size())
        return;
    m_lines[index]->SetLine(line);
    if (m_statusRing)
        m_statusRing->setValue(int(index) + 1);
}

void CSetWnd::OnCheckFinished(const UpdateCheckResult& result)
{
    m_lastCheckDate = result.lastCheckDate;
    m_failure = result.failure;
    SetUpdateStatus(result.status);
}

void CSetWnd::SetUpdateStatus(int status)
{
    // A status out of range is ignored, leaving m_status and the widgets as they were.
    if (status < kStatusChecking || status > kStatusNoService)
        return;
    m_status = status;
    if (m_statusRing)
        m_statusRing->setVisible(status == kStatusChecking);
    // The tick only where there is nothing left to do.
    if (m_statusImage)
        m_statusImage->setVisible(status == kStatusLatest);
    if (!m_statusText)
        return;
    const QString id = StatusTextId(status, m_failure);
    // Only the latest status appends the last check date, so its text is set directly rather than
    // by text id; this is why HandleMessage sets it again on a language change.
    if (status == kStatusLatest)
        m_statusText->setProperty("text", CResourceManager::GetInstance().GetText(id) + m_lastCheckDate);
    else
        q31::ui::SetTextId(m_statusText, id);
}

CUpdateInfoListItemUI* CSetWnd::CurrentLine() const
{
    // The first line still in update, in list order.
    const auto line = std::find_if(m_lines.begin(), m_lines.end(), [](const auto& l) { return InUpdate(l->State()); });
    return line == m_lines.end() ? nullptr : line->get();
}

bool CSetWnd::AnyLineOffersUpdate() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const auto& line) { return InUpdate(line->State()); });
}

void CSetWnd::OnUpdateProgress(WPARAM kind, LPARAM value)
{
    CUpdateInfoListItemUI* line = CurrentLine();
    if (!line) {
        OutputDebugText(QStringLiteral("SET_WND: update progress %1 with no line in update").arg(kind));
        return;
    }
    // After the line is marked, the status says updates remain while any line is still in update,
    // and says latest otherwise.
    if (kind == kProgressLineDone) {
        line->MarkUpdated();
        SetUpdateStatus(AnyLineOffersUpdate() ? kStatusHaveUpdate : kStatusLatest);
    } else if (kind == kProgressPercent) {
        // Progress means the transfer has begun.
        if (line->State() < kStateDownloading)
            line->SetState(kStateDownloading);
        SetUpdateStatus(kStatusUpdating);
        // The percentage is clamped, so 130 shows as 100 and -5 as 0.
        line->SetProgress(int(std::clamp<LPARAM>(value, 0, 100)));
    }
}

void CSetWnd::Notify(TNotifyUI& msg)
{
    const QString name = msg.pSender ? msg.pSender->objectName() : QString();
    if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn"))
            RequestClose();
        else if (name == QLatin1String("minbtn") && GetHWND())
            GetHWND()->showMinimized();
    } else if (msg.sType == QLatin1String("itemselect") && msg.pSender == m_languageCombo) {
        OnLanguageChosen(int(msg.wParam));
    }
}

LRESULT CSetWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A zero id is never matched, so message 0 is not taken as progress.
    if (message != 0 && message == g_msgUpdateProgress) {
        OnUpdateProgress(wParam, lParam);
    } else if (message == kLanguageChanged) {
        // The status with the date is no plain language text: show it again in the new language.
        if (m_status == kStatusLatest)
            SetUpdateStatus(kStatusLatest);
        if (GetHWND())
            GetHWND()->update();
    }
    // Every message returns 0, whether handled or not.
    return 0;
}

void CSetWnd::SetDPI(int dpi)
{
    m_dpi = SetStepDpi(dpi, QSize(kWidth, kHeight));
}

bool CSetWnd::RequestClose()
{
    // A refusal leaves both the worker and the window running.
    if (std::any_of(m_lines.begin(), m_lines.end(), [](const auto& line) { return BlocksClose(line->State()); })) {
        OutputDebugText(QStringLiteral("SET_WND: an update is in progress, the window stays open"));
        return false;
    }
    StopWorkers();
    Close(IDCANCEL);
    return true;
}

void CSetWnd::StopWorkers()
{
    if (!m_worker)
        return;
    // Stop reports whether the worker ended within kStopWaitMs; either way, only a log line
    // follows.
    if (m_worker->Stop())
        OutputDebugText(QStringLiteral("所有对象处于激发状态\n"));
    else
        OutputDebugText(QStringLiteral("SET_WND: the update check did not end within %1 ms")
                            .arg(CUpdateCheckWorker::kStopWaitMs));
}
