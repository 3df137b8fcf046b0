/*
 * Container widgets keep a CControlLook for their background and paint it over the style's own
 * widget background. Skin attributes arrive as dynamic properties through event, and each one the
 * look knows changes it and triggers a repaint. Children go into a box layout that MakeLayout
 * builds on the first Add: vertical by default, horizontal for CHorizontalLayoutUI.
 */
#include "ui/container_ui.h"

#include "ui/backdrop.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyleOption>

CContainerUI::CContainerUI(QWidget* parent) : QWidget(parent)
{
    // Without this attribute a plain QWidget subclass does not draw a style sheet background.
    setAttribute(Qt::WA_StyledBackground);
}

bool CContainerUI::SetAttribute(const QString& name, const QString& value)
{
    // Names are lowercased first, so "BkColor" and "bkcolor" both reach the look; an unknown name
    // returns false and changes nothing.
    const bool known = m_look.SetAttribute(name.toLower(), value);
    if (known)
        LookChanged();
    return known;
}

void CContainerUI::LookChanged()
{
    CBackdrop::ClearAll();
    update();
}

void CContainerUI::Add(QWidget* control)
{
    // MakeLayout is virtual and is called here rather than in the constructor, so a subclass
    // override takes effect; a layout the skin already set is kept.
    if (!layout())
        setLayout(MakeLayout());
    layout()->addWidget(control);
}

void CContainerUI::AddBefore(QWidget* control, QWidget* before)
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    // A missing box layout, a null before, or a before that is not in the layout gives -1, and the
    // control is appended instead.
    const int index = box && before ? box->indexOf(before) : -1;
    if (index < 0) {
        Add(control);
        return;
    }
    box->insertWidget(index, control);
}

QLayout* CContainerUI::MakeLayout()
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

void CContainerUI::SetBkColor(DWORD colour)
{
    m_look.SetBkColor(colour);
    LookChanged();
}

void CContainerUI::SetBkImage(const QString& image)
{
    m_look.SetBkImage(image);
    LookChanged();
}

bool CContainerUI::event(QEvent* event)
{
    QString name, value;
    if (q31::ui::ReadAttributeEvent(this, event, &name, &value))
        SetAttribute(name, value);
    return QWidget::event(event);
}

void CContainerUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
}

void CContainerUI::PaintBackground(QPainter& painter)
{
    QStyleOption option;
    option.initFrom(this);
    // The style's background is drawn first, so the look's colour and image lie on top of it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    m_look.Paint(painter, rect());
}

QLayout* CHorizontalLayoutUI::MakeLayout()
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

bool CTabLayoutUI::SelectItem(int index)
{
    // With 3 pages, index 3 returns false and the current page stays as it is.
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    return true;
}
