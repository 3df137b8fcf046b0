/*
 * Steps shared by q31ctl's device commands. They turn a device result code into an exit status and
 * message, give the optional macro folder and the default effect list path, report the outcome of
 * a profile write, and print a JSON value as one line.
 */
#include "tools/q31ctl/profile_command_steps.h"

#include "platform/folders.h"
#include "tools/q31ctl/exit_status.h"

namespace q31::ctl {

int FailWithResult(Console console, const std::string& what, int result)
{
    // OutcomeOfResult chooses both the exit status and the text, giving a line of the form "what:
    // message".
    const Outcome outcome = OutcomeOfResult(result);
    return Fail(console, outcome.exitStatus, what + ": " + outcome.message);
}

std::optional<macros::MacroFolder> MacroFolderOf(const Options& options)
{
    // An empty path gives nullopt, so no macro folder is passed to the write.
    if (options.macroFolder.empty())
        return std::nullopt;
    return macros::MacroFolder(QString::fromStdString(options.macroFolder));
}

QString DefaultEffectList()
{
    return DefaultDataFolder() + QStringLiteral("/default_light.json");
}

int FinishProfileWrite(Console console, const devices::ProfileWriteResult& written, const std::string& device)
{
    // Only the first problem is reported, in this order: layout unread, failed result, macro block
    // out of memory (-1), macro overflow (a positive count), and recoil overflow.
    if (written.missing)
        return FailWithResult(console, "the " + device + "'s layout could not be read; nothing was written",
                              written.result);
    if (written.result != kResultSuccess)
        return FailWithResult(console, "the profile was not written", written.result);
    if (written.macros == -1)
        return Fail(console, kExitFailure, "the macros were not written: no memory for the macro block");
    if (written.macros > 0)
        return Fail(console, kExitFailure,
                    "the macros were not written: about " + std::to_string(written.macros) +
                        " events too many for the " + device + "'s macro memory");
    if (written.shootBulletsTooMany > 0)
        return Fail(console, kExitFailure,
                    "the recoil patterns were not written: " + std::to_string(written.shootBulletsTooMany) +
                        " bullets too many for one block");
    return kExitSuccess;
}

int PrintJsonLine(Console console, const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer emit the whole value on one line, so each call prints
    // exactly one line.
    writer["indentation"] = "";
    console.out << Json::writeString(writer, value) << '\n';
    return kExitSuccess;
}

}  // namespace q31::ctl
