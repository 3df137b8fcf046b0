/*
 * Shows the voice changer's switch and type options, each looked up by name among the editor's
 * children, and remembers the type shown.
 */
#include "audio/magic_control_ui.h"

#include "controls/quiet_controls.h"
#include "ui/control_factory.h"
#include "ui/option_ui.h"

namespace {

const QString kSwitch = QStringLiteral("magic_enable_option");
const QString kTypes = QStringLiteral("magic_option_layout");

// Type 1 gives "magic_option_1", up to "magic_option_4".
QString TypeOptionName(int type)
{
    return QStringLiteral("magic_option_%1").arg(type);
}

}  // namespace

CMagicControlUI::CMagicControlUI(QWidget* parent) : CHorizontalLayoutUI(parent) {}

void CMagicControlUI::SetMagicOn(bool on)
{
    q31::controls::ShowSelected(m_children.As<COptionUI>(kSwitch), on);
    // The type options are enabled only while the switch shows on.
    if (QWidget* types = m_children.Find(kTypes))
        types->setEnabled(on);
}

bool CMagicControlUI::IsMagicOn() const
{
    const auto* option = m_children.As<COptionUI>(kSwitch);
    return option && option->IsSelected();
}

void CMagicControlUI::SetMagicType(int type)
{
    // Every option is cleared first, so at most one shows selected.
    for (int option = 1; option <= kTypeCount; ++option)
        q31::controls::ShowSelected(m_children.As<COptionUI>(TypeOptionName(option)), false);
    if (type < 1 || type > kTypeCount) {
        // An out-of-range type leaves none selected, and GetMagicType then answers 0.
        m_type = 0;
        return;
    }
    q31::controls::ShowSelected(m_children.As<COptionUI>(TypeOptionName(type)), true);
    m_type = type;
}

namespace q31::audio {

void RegisterMagicControl(CControlFactory& factory)
{
    factory.RegisterControl<CMagicControlUI>(QStringLiteral("MagicControl"), QStringLiteral("CMagicControlUI"));
}

}  // namespace q31::audio
