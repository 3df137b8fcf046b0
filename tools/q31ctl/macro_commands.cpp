/*
 * Offline commands on key codes and macro folders: naming, packing and unpacking function codes,
 * looking up scan codes, building a macro block from a profile's key list, and adding, renaming,
 * deleting, importing or exporting macros in a folder. RunMacroCommand claims a line only when its
 * first word not starting with '-' is a known command word and is not an option's value. Split
 * sorts the line into words and option pairs, and each handler then checks its own shape through
 * Arguments::Expect before doing any work. A thrown UsageError becomes a usage exit; other
 * failures print through Failed and return kExitFailure.
 */
#include "tools/q31ctl/macro_commands.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <set>
#include <type_traits>

#include "keys/function_naming.h"
#include "keys/function_types.h"
#include "keys/key_identity.h"
#include "macros/macro_block.h"
#include "macros/macro_download.h"
#include "macros/macro_limits.h"
#include "macros/macro_rebinding.h"
#include "macros/macro_storage.h"
#include "platform/named_mutex.h"
#include "profiles/basic_profile_data.h"
#include "profiles/json_file.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/hex_input.h"

namespace q31::ctl {
namespace {

// Used when --blocks is absent; the block limit is the block count times kMacroMemoryUnit.
constexpr std::uint32_t kDefaultBlocks = 64;
constexpr std::uint32_t kMostBlocks = 255;  // one byte of the device information

// Options that consume the next argument as their value. Split relies on this set, and so does
// RunMacroCommand to tell a value such as "--page name" from a command word.
const std::set<std::string> kValueOptions = {"--page", "--macros", "--guns", "--keys", "--absent", "--blocks",
                                             "--profiles"};
const std::set<std::string> kCommandWords = {"name", "pack", "unpack", "scankey", "macro-block", "macro"};

// The words and the options of one command line.
struct Arguments {
    std::vector<std::string> words;  // the command word first
    std::vector<std::pair<std::string, std::string>> options;

    // The last occurrence wins: "--page keyboard --page mouse" gives "mouse".
    std::optional<std::string> Option(const std::string& name) const
    {
        std::optional<std::string> value;
        for (const auto& [option, text] : options)
            if (option == name)
                value = text;
        return value;
    }
    // Every value in command-line order, for options that may repeat, such as --profiles.
    std::vector<std::string> All(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& [option, text] : options)
            if (option == name)
                values.push_back(text);
        return values;
    }
    // The count includes the command word, and for "macro" also the action. An option outside the
    // allowed set is a usage error, even if another command accepts it.
    void Expect(std::size_t count, std::initializer_list<const char*> allowed, const char* synopsis) const
    {
        if (words.size() != count)
            throw UsageError{std::string("usage: q31ctl ") + synopsis};
        for (const auto& [option, text] : options) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* name) { return option == name; }))
                throw UsageError{option + " does not go with " + words[0]};
        }
    }
};

// Words keep their order. Anything longer than one character that starts with '-' and is not a
// value option is rejected at once, while a lone "-" counts as a word.
Arguments Split(const std::vector<std::string>& arguments)
{
    Arguments split;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (kValueOptions.count(argument))
            split.options.emplace_back(argument, TakeOptionValue(arguments, i));
        else if (argument.size() > 1 && argument[0] == '-')
            throw UsageError{argument + " does not go with " + (split.words.empty() ? "these commands" : split.words[0])};
        else
            split.words.push_back(argument);
    }
    return split;
}

// Words 1 to 3 become TYPE, DATA1 and DATA2, each capped at 0xFF. Callers check the word count
// through Expect first.
FunctionCode CodeFrom(const Arguments& args)
{
    return {static_cast<std::uint8_t>(NumberArgument(args.words[1], 0xFF, "TYPE")),
            static_cast<std::uint8_t>(NumberArgument(args.words[2], 0xFF, "DATA1")),
            static_cast<std::uint8_t>(NumberArgument(args.words[3], 0xFF, "DATA2"))};
}

std::string CodeText(FunctionCode code)
{
    char text[16];
    // At most eight characters plus the terminator, so the 16-byte buffer always holds it.
    std::snprintf(text, sizeof text, "%02x %02x %02x", code.type, code.data1, code.data2);
    return text;
}

std::string HexLine(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A space goes before every byte but the first, so {0x01, 0xab} prints "01 ab".
        std::snprintf(digits, sizeof digits, i ? " %02x" : "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Strings are appended as they are and numbers through to_string, so {3, 7} joined by "," gives
// "3,7".
template <typename Items>
std::string Joined(const Items& items, const char* separator)
{
    std::string text;
    for (const auto& item : items) {
        if (!text.empty())
            text += separator;
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, std::string>)
            text += item;
        else
            text += std::to_string(item);
    }
    return text;
}

int Name(const Arguments& args, Console console)
{
    // Four words: the command word and the three code bytes.
    args.Expect(4, {"--page", "--macros", "--guns"},
                "name TYPE DATA1 DATA2 [--page keyboard|mouse] [--macros N] [--guns N]");
    keys::NamingContext context;
    // Without --page, the page stays at NamingContext's default.
    if (const auto page = args.Option("--page")) {
        if (*page != "keyboard" && *page != "mouse")
            throw UsageError{"--page: keyboard or mouse, not \"" + *page + "\""};
        context.page = *page == "mouse" ? keys::Page::Mouse : keys::Page::Keyboard;
    }
    if (const auto macros = args.Option("--macros"))
        context.macroCount = static_cast<int>(NumberArgument(*macros, macros::kMaxMacros, "--macros"));
    if (const auto guns = args.Option("--guns"))
        context.recoilNames = static_cast<int>(NumberArgument(*guns, 0xFF, "--guns"));
    const keys::CodeName name = keys::NameOfCode(CodeFrom(args), context);
    switch (name.kind) {
    case keys::CodeName::Kind::NameKeys:
        console.out << Joined(name.nameKeys, "+") << '\n';
        break;
    case keys::CodeName::Kind::Macro:
        console.out << "macro:" << name.macro << '\n';
        break;
    case keys::CodeName::Kind::Unchanged:
        console.out << "unchanged\n";
        break;
    case keys::CodeName::Kind::Closed:
        console.out << "关闭\n";
        break;
    }
    return kExitSuccess;
}

int Pack(const Arguments& args, Console console)
{
    args.Expect(4, {}, "pack TYPE DATA1 DATA2");
    console.out << PackFunctionCode(CodeFrom(args)) << '\n';
    return kExitSuccess;
}

int Unpack(const Arguments& args, Console console)
{
    args.Expect(2, {}, "unpack N");
    // Any 32-bit value is accepted; UnpackStoredCode decides which bits it keeps.
    console.out << CodeText(keys::UnpackStoredCode(NumberArgument(args.words[1], 0xFFFFFFFF, "N"))) << '\n';
    return kExitSuccess;
}

int ScanKey(const Arguments& args, Console console)
{
    args.Expect(3, {}, "scankey LOW EXTENDED");
    const auto low = static_cast<std::uint8_t>(NumberArgument(args.words[1], 0xFF, "LOW"));
    // EXTENDED is capped at 1, so only 0 and 1 pass, and 1 means extended.
    const bool extended = NumberArgument(args.words[2], 1, "EXTENDED") == 1;
    const auto key = keys::KeyFromScanCode(low, extended);
    // A scan code with no key prints "none" and still exits with success.
    if (key)
        console.out << key->nameKey << '\t' << CodeText(key->code) << '\n';
    else
        console.out << "none\n";
    return kExitSuccess;
}

int Failed(Console console, const std::string& what)
{
    console.err << "q31ctl: " << what << '\n';
    return kExitFailure;
}

// Items are comma-separated, empty items are skipped and each is trimmed and capped at 0xFFFF.
// Without the option the set is empty, so every key counts as present.
std::set<int> AbsentKeys(const std::optional<std::string>& list)
{
    std::set<int> absent;
    if (!list)
        return absent;
    for (const QString& item : QString::fromStdString(*list).split(QLatin1Char(','), Qt::SkipEmptyParts))
        absent.insert(static_cast<int>(NumberArgument(item.trimmed().toStdString(), 0xFFFF, "--absent")));
    return absent;
}

std::string Required(const Arguments& args, const char* option)
{
    const auto value = args.Option(option);
    // A missing value and an empty one are both usage errors.
    if (!value || value->empty())
        throw UsageError{std::string(option) + " is needed"};
    return *value;
}

int MacroBlock(const Arguments& args, Console console)
{
    args.Expect(1, {"--macros", "--keys", "--absent", "--blocks"},
                "macro-block --macros FOLDER --keys PROFILE.Json [--absent I,J,...] [--blocks N]");
    const macros::MacroFolder files(QString::fromStdString(Required(args, "--macros")));
    const QString profilePath = QString::fromStdString(Required(args, "--keys"));
    const std::set<int> absent = AbsentKeys(args.Option("--absent"));
    const auto blocksOption = args.Option("--blocks");
    // Capped at kMostBlocks, so 255 at most.
    const std::uint32_t blocks = blocksOption ? NumberArgument(*blocksOption, kMostBlocks, "--blocks") : kDefaultBlocks;

    // Only read: a file that is no profile stays as it is.
    CBasicProfiledata profile;
    // A file without a device section fails the command before any macro file is read.
    if (!profile.TakeDeviceSection(ParseJsonFile(profilePath)))
        return Failed(console, profilePath.toStdString() + " holds no device section with a KeyList");
    const std::vector<KeyListEntry> keys = profile.ReadKeyList();
    // Keys named by --absent are left out, and the folder's list length bounds which macro
    // positions count.
    const std::vector<int> used =
        macros::CollectUsedMacros(keys, [&](std::uint16_t key) { return !absent.count(key); },
                                  static_cast<int>(files.ReadList().size()));
    const macros::MacroBlock block = macros::BuildMacroBlock(files, used, blocks * macros::kMacroMemoryUnit);
    console.out << "used: " << Joined(used, ",") << '\n';
    // The "used" line is printed either way; the block's hex bytes appear only when it fits.
    if (block.tooLargeBy > 0)
        console.out << "too-large " << block.tooLargeBy << '\n';
    else
        console.out << HexLine(block.bytes) << '\n';
    return kExitSuccess;
}

int Position(const std::string& text, const std::vector<macros::MacroEntry>& list)
{
    // Capped at kMaxMacros first, then checked against the loaded list, so with 3 macros position
    // 3 fails.
    const auto position = static_cast<int>(NumberArgument(text, macros::kMaxMacros, "POSITION"));
    if (position >= static_cast<int>(list.size()))
        throw UsageError{"POSITION: the list holds " + std::to_string(list.size()) + " macros"};
    return position;
}

// The documents named by --profiles; without it, every profile document of the folder.
QStringList ProfilePaths(const Arguments& args, const QString& folder)
{
    const std::vector<std::string> named = args.All("--profiles");
    // With no --profiles, every profile document of the folder is rebound; with it, only the named
    // ones are.
    if (named.empty())
        return macros::ProfileDocumentsOf(folder);
    QStringList paths;
    for (const std::string& value : named)
        paths += QString::fromStdString(value).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return paths;
}

int Macro(const Arguments& args, Console console)
{
    static constexpr const char* kSynopsis =
        "macro add FOLDER | rename FOLDER POSITION NAME | delete FOLDER POSITION [--profiles DOC,...] | "
        "import FOLDER FILE | export FOLDER POSITION FILE";
    // At least "macro ACTION FOLDER" is needed before the mutex is taken or the folder is opened.
    if (args.words.size() < 3)
        throw UsageError{std::string("usage: q31ctl ") + kSynopsis};
    const std::string& action = args.words[1];
    // Held for the whole change, so that Q-31 cannot start in the middle of it.
    const CNamedMutex instance(QStringLiteral("Q-31"));
    // Export only reads the macro files, so it still runs while the mutex already exists.
    if (action != "export" && instance.AlreadyExisted())
        return Failed(console, "Q-31 is running and owns the macro files; nothing changed");
    const QString folder = QString::fromStdString(args.words[2]);
    const macros::MacroStorage storage(folder);
    // Loaded once and used only to check POSITION for rename, delete and export.
    const std::vector<macros::MacroEntry> list = storage.LoadMacroList();
    if (action == "add") {
        args.Expect(3, {}, "macro add FOLDER");
        const QString name = storage.AddMacro();
        if (name.isEmpty())
            return Failed(console, "no macro added (the list holds 50, or could not be written)");
        console.out << name.toStdString() << '\n';
    } else if (action == "rename") {
        args.Expect(5, {}, "macro rename FOLDER POSITION NAME");
        const macros::RenameResult renamed =
            storage.RenameMacro(Position(args.words[3], list), QString::fromStdString(args.words[4]));
        // A negative position means nothing was renamed; an empty name means the new name was
        // taken.
        if (renamed.position < 0)
            return Failed(console, "not renamed (a blank name, or the list could not be written)");
        if (renamed.name.isEmpty())
            return Failed(console, "not renamed: the name is taken");
        console.out << renamed.name.toStdString() << '\n';
    } else if (action == "delete") {
        args.Expect(4, {"--profiles"}, "macro delete FOLDER POSITION [--profiles DOC,...]");
        const int position = Position(args.words[3], list);
        const macros::MacroDeletion deletion = storage.DeleteMacro(position, ProfilePaths(args, folder));
        // A failed profile document is reported first, and in that case nothing changed.
        if (!deletion.failedFile.isEmpty())
            return Failed(console, "not deleted: " + deletion.failedFile.toStdString() +
                                       " could not be read or written; nothing changed");
        if (deletion.position < 0)
            return Failed(console, "not deleted: the macro list could not be read");
        for (const QString& path : deletion.rebound)
            console.out << "rebound " << path.toStdString() << '\n';
    } else if (action == "import") {
        args.Expect(4, {}, "macro import FOLDER FILE");
        const macros::ImportedMacro imported = storage.ImportMacro(QString::fromStdString(args.words[3]));
        if (imported.name.isEmpty())
            return Failed(console, "nothing imported (the list holds 50, or the file could not be read)");
        console.out << imported.name.toStdString() << '\n';
        // A cut import still exits with success; the dropped events are only reported on the error
        // stream.
        if (imported.cut)
            console.err << "q31ctl: " << args.words[3] << " held more than " << macros::kMaxMacroEvents
                        << " events; the rest were dropped\n";
    } else if (action == "export") {
        args.Expect(5, {}, "macro export FOLDER POSITION FILE");
        if (!storage.ExportMacro(Position(args.words[3], list), QString::fromStdString(args.words[4])))
            return Failed(console, "the macro file could not be copied");
    } else {
        // An unknown action gets the same usage text as a line that is too short.
        throw UsageError{std::string("usage: q31ctl ") + kSynopsis};
    }
    return kExitSuccess;
}

}  // namespace

std::optional<OfflineCommandResult> RunMacroCommand(const std::vector<std::string>& arguments, Console console)
{
    const auto word = std::find_if(arguments.begin(), arguments.end(),
                                   [](const std::string& argument) { return !argument.empty() && argument[0] != '-'; });
    // For example, "--page name" is left alone, because "name" there is the value of --page.
    if (word == arguments.end() || !kCommandWords.count(*word) ||
        (word != arguments.begin() && kValueOptions.count(*(word - 1))))
        return std::nullopt;
    OfflineCommandResult result;
    try {
        const Arguments args = Split(arguments);
        const std::string& command = args.words[0];
        // Dispatch is on the first word Split kept; anything that is not one of the five named
        // commands goes to Macro.
        if (command == "name")
            result.exitStatus = Name(args, console);
        else if (command == "pack")
            result.exitStatus = Pack(args, console);
        else if (command == "unpack")
            result.exitStatus = Unpack(args, console);
        else if (command == "scankey")
            result.exitStatus = ScanKey(args, console);
        else if (command == "macro-block")
            result.exitStatus = MacroBlock(args, console);
        else
            result.exitStatus = Macro(args, console);
    } catch (const UsageError& error) {
        // The usage text travels back in the result, and the caller prints it.
        result = {kExitUsage, error.text};
    }
    return result;
}

std::string MacroUsageText()
{
    return "Key codes and macro folders (sends nothing to any device):\n"
           "  name TYPE DATA1 DATA2 [--page keyboard|mouse] [--macros N] [--guns N]\n"
           "                                  the name keys of a code joined with \"+\", macro:<position>,\n"
           "                                  \"unchanged\" or \"关闭\"; N macros in the list, N recoil names\n"
           "  pack TYPE DATA1 DATA2           the stored integer of a code\n"
           "  unpack N                        the code of a stored integer (bits above 24 dropped)\n"
           "  scankey LOW EXTENDED            the key of a set-1 scan code: name key and code, or \"none\"\n"
           "  macro-block --macros FOLDER --keys PROFILE.Json [--absent I,J,...] [--blocks N]\n"
           "                                  the used macros in slot order, then the macro block in hex\n"
           "                                  or \"too-large K\"; N blocks of 128 bytes (64 by default)\n"
           "  macro add FOLDER                add macro_n; prints its name\n"
           "                                  (add, rename, delete and import refuse while Q-31 runs)\n"
           "  macro rename FOLDER POSITION NAME\n"
           "  macro delete FOLDER POSITION [--profiles DOC,...]\n"
           "                                  first rebinds the keys of every profile document the\n"
           "                                  folder's ProfileList.ini lists (or only those named);\n"
           "                                  nothing changes when one cannot be read or written\n"
           "  macro import FOLDER FILE        a macro file as a new macro; prints its name\n"
           "  macro export FOLDER POSITION FILE\n";
}

}  // namespace q31::ctl
