/*
 * Implements q31ctl's offline "profile" command, which changes one device kind's profile list in
 * the user's files. RunProfileCommand returns nullopt for any other command. Otherwise Split reads
 * --device and the action words. The named "Q-31" mutex refuses the change while the application
 * holds it. ProfileOperations is then built from the device's user folder and its default
 * document, and Run dispatches the action, with Expect checking word counts. The resulting list is
 * always printed as JSON, and WhyNot explains any outcome that is not Done. Every usage error
 * travels as a UsageError and ends as kExitUsage.
 */
#include "tools/q31ctl/profile_command.h"

#include <QString>

#include <map>

#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "profiles/profile_operations.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/profile_command_steps.h"

namespace q31::ctl {
namespace {

constexpr const char* kSynopsis =
    "profile --device keyboard|mouse|mousepad|headset list | add | copy I | rename I NAME | delete I | reset I | "
    "select I | import FILE | export I FILE";

// Pairs the kind number handed to ProfileOperations with the folder name used for both the user
// folder and the default document.
struct DeviceFiles {
    int kind;
    const char* folder;  // also the base name of the default document
};

// The device word is not always the folder name: "mousepad" maps to folder "MousePad" and
// "headset" maps to "HD". So the headset's default document is HD.Json in the default data folder.
const std::map<std::string, DeviceFiles> kDevices = {
    {"keyboard", {1, "keyboard"}}, {"mouse", {2, "mouse"}}, {"mousepad", {3, "MousePad"}}, {"headset", {7, "HD"}}};

// The words after "profile", and the device.
struct ProfileArguments {
    DeviceFiles device{};
    std::vector<std::string> words;
};

ProfileArguments Split(const std::vector<std::string>& arguments)
{
    ProfileArguments split;
    std::optional<std::string> device;
    // The loop starts at 1 to skip "profile" itself. TakeOptionValue moves i past the value of
    // --device, and a repeated --device keeps the last value. A lone "-" counts as a word, not an
    // option.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--device")
            device = TakeOptionValue(arguments, i);
        else if (arguments[i].size() > 1 && arguments[i][0] == '-')
            throw UsageError{arguments[i] + " does not go with profile"};
        else
            split.words.push_back(arguments[i]);
    }
    if (!device)
        throw UsageError{"profile needs --device"};
    const auto named = kDevices.find(*device);
    if (named == kDevices.end())
        throw UsageError{"--device: keyboard, mouse, mousepad or headset, not \"" + *device + "\""};
    split.device = named->second;
    // With no action word at all, the full synopsis is shown.
    if (split.words.empty())
        throw UsageError{std::string("usage: q31ctl ") + kSynopsis};
    return split;
}

void Expect(const ProfileArguments& args, std::size_t count, const char* synopsis)
{
    // The count includes the action word; for example, "rename 0 Work" must be exactly 3 words.
    if (args.words.size() != count)
        throw UsageError{std::string("usage: q31ctl profile --device DEVICE ") + synopsis};
}

int Index(const std::string& text)
{
    // Index words are parsed by NumberArgument with 0xFFFF as the bound and "I" as the argument's
    // name.
    return static_cast<int>(NumberArgument(text, 0xFFFF, "I"));
}

// The printed shape is {"profiles":[{"name":...,"id":...},...],"selected":N}.
Json::Value ListAsJson(const Json::Value& list)
{
    Json::Value printed(Json::objectValue);
    printed["profiles"] = Json::Value(Json::arrayValue);
    for (const ProfileEntry& entry : ProfileListFile::Entries(list)) {
        Json::Value item(Json::objectValue);
        item["name"] = entry.name.toStdString();
        item["id"] = entry.id.toStdString();
        printed["profiles"].append(item);
    }
    printed["selected"] = ProfileListFile::SelectedIndex(list);
    return printed;
}

std::string WhyNot(const ProfileOutcome& outcome)
{
    // Done yields an empty string; the caller asks for a reason only when the outcome is not Done.
    switch (outcome.status) {
    case ProfileOutcome::Status::Done:
        break;
    case ProfileOutcome::Status::Unchanged:
        // Unchanged cannot tell which of its three causes happened, so the message names all
        // three.
        return "nothing changed (no such profile, the last profile, or " + std::to_string(kMaxAddedProfiles) +
               " profiles already)";
    case ProfileOutcome::Status::NameInUse:
        return "not renamed: another profile has the name";
    case ProfileOutcome::Status::BlankName:
        return "not renamed: the name is blank";
    case ProfileOutcome::Status::NotAProfile:
        return outcome.file.toStdString() + " is no profile document; nothing changed";
    case ProfileOutcome::Status::NotForThisDevice:
        return outcome.file.toStdString() + " is a profile of another kind of device (" +
               outcome.misfit.toStdString() + "); nothing changed";
    case ProfileOutcome::Status::WriteFailed:
        return outcome.file.toStdString() + " could not be written; nothing changed";
    }
    return {};
}

ProfileOutcome Run(const ProfileArguments& args, const ProfileOperations& operations)
{
    const std::string& action = args.words[0];
    // Converts word i to a QString; it is used for the new name in rename as well as for file
    // paths.
    const auto path = [&](std::size_t i) { return QString::fromStdString(args.words[i]); };
    if (action == "list") {
        Expect(args, 1, "list");
        // "list" only loads the list, so its outcome is built as Done around the loaded list.
        return {ProfileOutcome::Status::Done, operations.Load(), {}, {}};
    }
    if (action == "add") {
        Expect(args, 1, "add");
        return operations.Add();
    }
    if (action == "copy") {
        Expect(args, 2, "copy I");
        return operations.Copy(Index(args.words[1]));
    }
    if (action == "rename") {
        Expect(args, 3, "rename I NAME");
        return operations.Rename(Index(args.words[1]), path(2));
    }
    if (action == "delete") {
        Expect(args, 2, "delete I");
        return operations.Delete(Index(args.words[1]));
    }
    if (action == "reset") {
        Expect(args, 2, "reset I");
        return operations.Reset(Index(args.words[1]));
    }
    if (action == "select") {
        Expect(args, 2, "select I");
        return operations.Select(Index(args.words[1]));
    }
    if (action == "import") {
        Expect(args, 2, "import FILE");
        return operations.Import(path(1));
    }
    if (action == "export") {
        Expect(args, 3, "export I FILE");
        return operations.Export(Index(args.words[1]), path(2));
    }
    // An unknown action word gets the full synopsis.
    throw UsageError{std::string("usage: q31ctl ") + kSynopsis};
}

}  // namespace

std::optional<OfflineCommandResult> RunProfileCommand(const std::vector<std::string>& arguments, Console console)
{
    if (arguments.empty() || arguments[0] != "profile")
        return std::nullopt;
    OfflineCommandResult result;
    try {
        const ProfileArguments args = Split(arguments);
        // Held for the whole change, so that Q-31 cannot start in the middle of it.
        const CNamedMutex instance(QStringLiteral("Q-31"));
        // If the name already existed, another process holds it, so the command fails before any
        // file is touched.
        if (instance.AlreadyExisted()) {
            result.exitStatus = Fail(console, kExitFailure, "Q-31 is running and owns the profile files; nothing changed");
            return result;
        }
        // The default document is DefaultDataFolder()/FOLDER.Json; for example,
        // DefaultDataFolder()/keyboard.Json for the keyboard.
        const ProfileOperations operations(UserDataFolder(QString::fromLatin1(args.device.folder)),
                                           DefaultDataFolder() + QLatin1Char('/') +
                                               QString::fromLatin1(args.device.folder) + QStringLiteral(".Json"),
                                           args.device.kind);
        const ProfileOutcome outcome = Run(args, operations);
        // A null list means the load or creation failed; in that case nothing is printed.
        if (outcome.list.isNull()) {
            result.exitStatus = Fail(console, kExitFailure, "the profile list could not be read or created");
            return result;
        }
        // The list is printed even when the action failed, so the caller sees the current state,
        // and then Fail gives the reason.
        PrintJsonLine(console, ListAsJson(outcome.list));
        if (!outcome.Done())
            result.exitStatus = Fail(console, kExitFailure, WhyNot(outcome));
    } catch (const UsageError& error) {
        // Split throws before the mutex is created. Errors thrown later by Expect or Index release
        // the mutex as the stack unwinds.
        result = {kExitUsage, error.text};
    }
    return result;
}

std::string ProfileUsageText()
{
    return "Profiles of a device, on the user's files (refused while Q-31 runs; prints the list as JSON):\n"
           "  profile --device keyboard|mouse|mousepad|headset ACTION\n"
           "                                  list | add | copy I | rename I NAME | delete I | reset I |\n"
           "                                  select I | import FILE | export I FILE (I counts from 0)\n";
}

}  // namespace q31::ctl
