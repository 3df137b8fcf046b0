/*
 * Builds one update-list line from its skin and finds its labels, link button and progress bar by
 * name. Any of them may be missing, so every use tests for null. SetLine stores the whole line and
 * redraws everything; SetState and MarkUpdated change the stored line and redraw as well.
 * ShowState derives the state text, grey style, tooltips, link visibility and progress visibility
 * from the stored state, failure and link alone. A failure text wins over a state text, and an
 * offered update without a usable link asks the user to contact the maker.
 */
#include "app/update_info_list_item.h"

#include "ui/control_text.h"
#include "ui/dialog_builder.h"
#include "ui/paint_manager.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace q31::update;

namespace {

// Indexed by the line state; entries 1 and 2 share the same text.
constexpr std::array<const char*, 9> kStateTexts = {
    "LessUpdateText",   "NeedUpdateText", "NeedUpdateText", "DownloadWaitText", "DownloadIngText",
    "DownloadOkText",   "UpdateIngText",  "UpdateOkText",   "UpdateFailText",
};
// Applied to the state text on a failure or kStateNoUpdate, and removed in every other case.
constexpr const char* kUnavailableStyle = "color: #666666;";

bool OffersUpdate(int state)
{
    return state == kStateNeedUpdate || state == kStateNeedUpdateToo;
}

bool ShowsProgress(int state)
{
    return state == kStateDownloading || state == kStateUpdating;
}

// A null root, as when the skin could not be built, gives null for every name; a control of
// another type also gives null through qobject_cast.
template <typename T>
T* Find(QWidget* root, const char* name)
{
    return root ? qobject_cast<T*>(CPaintManagerUI::FindSubControlByName(root, QString::fromLatin1(name))) : nullptr;
}

// Texts of the service are never read as markup.
QLabel* PlainLabel(QWidget* root, const char* name)
{
    QLabel* label = Find<QLabel>(root, name);
    if (label)
        label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QString UpdateStateTextId(int state)
{
    // The sign is tested first, so a negative state such as -1 cannot wrap into a huge index
    // through the size_t cast; it gives an empty id.
    return state >= 0 && std::size_t(state) < kStateTexts.size() ? QString::fromLatin1(kStateTexts[state])
                                                                 : QString();
}

QString UpdateFailureTextId(UpdateFailure failure)
{
    switch (failure) {
    case UpdateFailure::None:
        return {};
    case UpdateFailure::NotConfigured:
        return QStringLiteral("UpdateNotAskedText");
    case UpdateFailure::Unreachable:
        return QStringLiteral("UpdateUnreachableText");
    case UpdateFailure::Untrusted:
        return QStringLiteral("UpdateUntrustedText");
    case UpdateFailure::Unreadable:
        return QStringLiteral("UpdateUnreadableText");
    case UpdateFailure::ErrorStatus:
        return QStringLiteral("UpdateErrorStatusText");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

// m_root may be null; the item then keeps its line data with no controls to show it in.
CUpdateInfoListItemUI::CUpdateInfoListItemUI(const UpdateListLine& line, QWidget* parent)
    : m_root(CDialogBuilder::Create(QString::fromLatin1(kSkin), nullptr, parent))
{
    m_name = PlainLabel(m_root, "update_item_name");
    m_installed = PlainLabel(m_root, "update_item_installed");
    m_available = PlainLabel(m_root, "update_item_available");
    m_state = PlainLabel(m_root, "update_item_state");
    m_link = Find<QAbstractButton>(m_root, "update_item_link");
    m_progress = Find<QProgressBar>(m_root, "update_progress_value");
    if (m_progress)
        m_progress->setRange(0, 100);
    // The lambda holds this, and its connection lasts as long as the button, so the item must stay
    // at the same address while the button exists.
    if (m_link)
        QObject::connect(m_link, &QAbstractButton::clicked, m_link, [this] { OpenLink(); });
    // Called last, so the controls found above show the line at once.
    SetLine(line);
}

void CUpdateInfoListItemUI::SetLine(const UpdateListLine& line)
{
    m_line = line;
    if (m_name)
        m_name->setText(line.name);
    if (m_installed)
        m_installed->setText(line.installedVersionText);
    if (m_available)
        m_available->setText(line.availableVersionText);
    ShowState();
}

void CUpdateInfoListItemUI::SetState(int state)
{
    m_line.state = state;
    ShowState();
}

void CUpdateInfoListItemUI::SetProgress(int percent)
{
    // Out-of-range values are clamped, e.g. 150 shows 100 and -5 shows 0.
    if (m_progress)
        m_progress->setValue(std::clamp(percent, 0, 100));
}

int CUpdateInfoListItemUI::Progress() const
{
    return m_progress ? m_progress->value() : 0;
}

void CUpdateInfoListItemUI::MarkUpdated()
{
    // An empty available version leaves the installed one as it was. SetLine then redraws with the
    // up-to-date state, which hides the link and the progress bar.
    if (!m_line.availableVersionText.isEmpty())
        m_line.installedVersionText = m_line.availableVersionText;
    m_line.availableVersionText.clear();
    m_line.state = kStateUpToDate;
    SetLine(m_line);
}

bool CUpdateInfoListItemUI::OpenLink() const
{
    // Checked again where it is used: the line is the service's word.
    const QString link = OfferedLink(m_line.link);
    // StrictMode makes a malformed link an invalid URL, so it is not opened.
    return !link.isEmpty() && QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

void CUpdateInfoListItemUI::ShowState()
{
    const bool failed = m_line.failure != UpdateFailure::None;
    // Computed once, so the state text and the button's visibility always agree.
    const bool linked = OffersUpdate(m_line.state) && !OfferedLink(m_line.link).isEmpty();
    if (m_state) {
        // For example, an offered update whose link OfferedLink rejects gets
        // NeedUpdateAskMakerText and a hidden button, even when a failure is recorded.
        QString id = failed ? UpdateFailureTextId(m_line.failure) : UpdateStateTextId(m_line.state);
        // Nothing here installs updates: say where to get one when there is no page to open.
        if (OffersUpdate(m_line.state) && !linked)
            id = QStringLiteral("NeedUpdateAskMakerText");
        q31::ui::SetTextId(m_state, id);
        const bool grey = failed || m_line.state == kStateNoUpdate;
        m_state->setStyleSheet(grey ? QString::fromLatin1(kUnavailableStyle) : QString());
        // The details (an HTTP status, what the network said) for whoever asks.
        m_state->setToolTip(q31::ui::PlainToolTip(m_line.error));
    }
    if (m_link) {
        m_link->setVisible(linked);
        m_link->setToolTip(q31::ui::PlainToolTip(m_line.link));
    }
    // The progress bar shows only while downloading or updating, and is hidden in every other
    // state.
    if (m_progress)
        m_progress->setHidden(!ShowsProgress(m_line.state));
}
