// Showing a long macro on the UI thread: the macro page as the skin builds it
// selects a macro of 8,000 events, fills its event list and paints it. The
// page must stay responsive, so this is expected well under 100 ms.
#include "macros/macro_control_ui.h"
#include "macros/macro_files.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/paint_manager.h"

#include <QApplication>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEvents = 8000;

// A folder with one macro of `events` key presses and releases.
bool WriteLongMacro(const QString& folder, int events)
{
    const q31::macros::MacroFolder files(folder);
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < events; ++i) {
        Json::Value event(Json::objectValue);
        event["Action"] = i % 2 ? "up" : "down";
        event["Type"] = 10;
        event["Button"] = 4 + (i / 2) % 26;
        event["Delay"] = std::to_string(i % 300);
        list.append(event);
    }
    Json::Value document(Json::objectValue);
    document["MacroName"] = "long";
    document["Guid"] = "long";
    document["Events"] = list;
    document["Version"] = 64;
    return files.WriteMacroDocument(QStringLiteral("long"), document) &&
           files.WriteList({{QStringLiteral("long"), QStringLiteral("long")}});
}

void ShowEightThousandEventMacro(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !WriteLongMacro(folder.path(), kEvents)) {
        state.SkipWithError("the macro folder could not be written");
        return;
    }
    q31::macros::RegisterMacroControls(CControlFactory::GetInstance());
    std::unique_ptr<QWidget> root(
        CDialogBuilder::Create(QStringLiteral("XML/CustomControlXML/MacroControl.xml"), nullptr, nullptr));
    auto* editor = qobject_cast<CMacroControlUI*>(root.get());
    auto* names = root ? root->findChild<QListWidget*>(QStringLiteral("macro_name_list")) : nullptr;
    auto* rows = root ? root->findChild<QTableView*>(QStringLiteral("macro_action_list")) : nullptr;
    if (!editor || !names || !rows) {
        state.SkipWithError("the macro page could not be built from the skin");
        return;
    }
    editor->SetMacroFolder(folder.path() + QLatin1Char('/'));
    editor->LoadMacroList();
    editor->resize(800, 500);
    editor->show();
    QApplication::processEvents();
    for (auto _ : state) {
        names->setCurrentRow(0);
        editor->ShowSelectedMacro();
        rows->repaint();
        state.PauseTiming();
        if (rows->model()->rowCount() != kEvents)
            state.SkipWithError("not every event is shown");
        names->setCurrentRow(-1);
        editor->ShowSelectedMacro();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ShowEightThousandEventMacro)->Unit(benchmark::kMillisecond);

}  // namespace
