// q31-skinview: renders a skin file to a PNG without running the program.
//   q31-skinview [--dpi 96] [--lang en.json] [--data <data folder>]
//                [--text <control>=<text id> ...] <skin> <out.png>
// <skin> is a resource name of res.xml ("XML_MSG"), a path under the skin folder
// or an absolute path (controls_sample.xml here shows every custom control).
#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "controls/control_registration.h"
#include "lighting/light_control_ui.h"
#include "platform/folders.h"
#include "ui/control_factory.h"
#include "ui/control_text.h"
#include "ui/resource_manager.h"
#include "ui/window_impl_base.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

// Hands WindowImplBase the skin name taken from the command line through GetSkinFile, and gives
// the window a fixed class name.
class SkinPreview : public WindowImplBase {
public:
    explicit SkinPreview(QString skin) : m_skin(std::move(skin)) {}
    QString GetSkinFile() override { return m_skin; }
    QString GetWindowClassName() const override { return QStringLiteral("SkinPreview"); }

private:
    QString m_skin;
};

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool render without a display. It is set only when
    // QT_QPA_PLATFORM is unset or empty, so a platform the user chose is kept. It must be set
    // before QApplication is constructed, because that is when Qt picks its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Q-31 skin file to a PNG image."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dpi"), QStringLiteral("DPI to render at (default 96)."), QStringLiteral("dpi"),
                      QStringLiteral("96")});
    parser.addOption({QStringLiteral("lang"), QStringLiteral("Language file under skin/lang (default en.json)."),
                      QStringLiteral("file"), QStringLiteral("en.json")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("The program's data folder."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("text"), QStringLiteral("Shows a text id in a control (repeatable)."),
                      QStringLiteral("control=id")});
    parser.addPositionalArgument(QStringLiteral("skin"), QStringLiteral("Resource name or path under skin/."));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG file to write."));
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    // Exactly a skin and an output path are required. Otherwise showHelp prints the help and ends
    // the process with status 2.
    if (arguments.size() != 2)
        parser.showHelp(2);

    if (parser.isSet(QStringLiteral("data")))
        q31::SetProgramDataFolder(parser.value(QStringLiteral("data")));
    // All custom control kinds are registered with the shared factory before the preview window is
    // created from the skin below.
    CControlFactory& factory = CControlFactory::GetInstance();
    q31::controls::RegisterControls(factory);
    q31::lighting::RegisterLightControl(factory);
    q31::audio::RegisterVoice6533Control(factory);
    q31::audio::RegisterMagicControl(factory);
    CResourceManager& resources = CResourceManager::GetInstance();
    resources.LoadResource(QStringLiteral("res.xml"));
    // A language file that fails to load is only reported, and the rendering goes on.
    if (!resources.LoadLanguage(parser.value(QStringLiteral("lang"))))
        std::fprintf(stderr, "q31-skinview: language file not loaded, ids are shown\n");

    SkinPreview preview(arguments[0]);
    // The window is created before the --text loop, whose FindControl calls look up controls by
    // name through the preview's paint manager.
    QWidget* window = preview.Create(nullptr, QStringLiteral("skinview"), 0, 0);
    for (const QString& assignment : parser.values(QStringLiteral("text"))) {
        // The control name is the text before the first '=' and the id is everything after it, so
        // "title=IDS_A=B" gives control "title" and id "IDS_A=B". An assignment without '=' uses
        // the whole text as the control name with an empty id.
        const QString control = assignment.section(QLatin1Char('='), 0, 0);
        if (QWidget* target = preview.GetPaintManager().FindControl(control))
            q31::ui::SetTextId(target, assignment.section(QLatin1Char('='), 1));
        else
            std::fprintf(stderr, "q31-skinview: no control %s\n", qPrintable(control));
    }
    // The DPI is set after the texts are placed and before the window is shown and grabbed.
    preview.GetPaintManager().SetDPI(parser.value(QStringLiteral("dpi")).toInt());
    window->show();
    // Lets pending events, such as those from show, be handled before the window is grabbed.
    QApplication::processEvents();
    const QPixmap image = window->grab();
    // PNG format is forced whatever the output file's extension. A failed write gives exit status
    // 1.
    if (!image.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "q31-skinview: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    // On success, the output path and the image size in pixels are printed, as in "out.png:
    // 800x600".
    std::printf("%s: %dx%d\n", qPrintable(arguments[1]), image.width(), image.height());
    return 0;
}
