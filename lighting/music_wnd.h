#pragma once
// The music style dialog ("MusicWnd", from "music.xml"): four styles, each a
// name and red, green and blue levels 0-9 for the level effect. The dialog
// edits a copy of the set; the caller takes it when the user accepts.
#include "lighting/music_styles.h"
#include "ui/window_impl_base.h"

#include <optional>

class CMusicWnd : public WindowImplBase {
public:
    static constexpr int kWidth = 369;
    static constexpr int kHeight = 276;

    // Runs the dialog over owner at owner's DPI; the accepted set, or nothing
    // when the user cancelled. While one is open it does nothing.
    static std::optional<q31::lighting::MusicStyleSet> Run(WindowImplBase& owner,
                                                           const q31::lighting::MusicStyleSet& styles);
    // The open dialog; null while none is.
    static CMusicWnd* Current();

    explicit CMusicWnd(q31::lighting::MusicStyleSet styles);
    ~CMusicWnd() override;

    QString GetSkinFile() override { return QStringLiteral("XML_MUSIC"); }
    QString GetWindowClassName() const override { return QStringLiteral("MusicWnd"); }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    const q31::lighting::MusicStyleSet& Styles() const { return m_styles; }

private:
    void ShowStyle(int style);

    q31::lighting::MusicStyleSet m_styles;
};
