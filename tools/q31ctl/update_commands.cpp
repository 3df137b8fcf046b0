/*
 * Two q31ctl commands that reach the update service and send nothing to any device. "http" makes
 * one request and prints the client's counters and the body. "update-check" lists the connected
 * devices and the installed application version, asks the service about them and prints the list
 * as JSON. ParseUpdateCommand finds the command word past any options, Parse fills
 * UpdateCommandOptions, and RunUpdateCommand dispatches to Http or UpdateCheck. Both runs wrap
 * their blocking call in a StopWatch, which turns the caller's atomic stop flag into a CStopEvent
 * by polling.
 */
#include "tools/q31ctl/update_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hid/hid_device.h"
#include "platform/stop_event.h"
#include "tools/q31ctl/catalogue_interfaces.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/hex_input.h"
#include "update/http_client.h"
#include "update/update_check_run.h"
#include "update/update_component.h"

namespace q31::ctl {
namespace {

// --cap is accepted up to 16 MiB.
constexpr std::uint32_t kMostCapacity = 16 * 1024 * 1024;
// Because of this polling interval, a stop is noticed up to 50 ms late.
constexpr int kStopPollMs = 50;


// These options take a value, which CommandWord must skip. For example, in "--cap 10 http GET U"
// the command word is "http", not "10". --url is skipped this way even for http.
bool IsValueOption(const std::string& argument)
{
    return argument == "--cap" || argument == "--ca-file" || argument == "--url";
}

// The first argument that is neither an option nor an option's value.
std::optional<std::string> CommandWord(const std::vector<std::string>& arguments)
{
    // A lone "-" starts with '-' and is passed over, while an empty argument counts as a word.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (IsValueOption(arguments[i]))
            ++i;
        else if (arguments[i].empty() || arguments[i][0] != '-')
            return arguments[i];
    }
    return std::nullopt;
}

UpdateCommandOptions Parse(const std::vector<std::string>& arguments, UpdateCommand command)
{
    UpdateCommandOptions options;
    options.command = command;
    const char* name = command == UpdateCommand::Http ? "http" : "update-check";
    std::vector<std::string> positional;
    // The positional list includes the command word itself, so update-check needs exactly one and
    // http needs "http METHOD URL" plus an optional BODY.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Calling value() moves i past the option's value.
        const auto value = [&]() -> const std::string& { return TakeOptionValue(arguments, i); };
        if (argument == "--ca-file") {
            options.caFile = QString::fromStdString(value());
            if (options.caFile.isEmpty())
                throw UsageError{"--ca-file needs a file"};
        } else if (argument == "--cap" && command == UpdateCommand::Http) {
            std::string error;
            // ParseNumber refuses values above kMostCapacity and fills error when it refuses.
            const auto cap = ParseNumber(value(), kMostCapacity, &error);
            if (!cap)
                throw UsageError{"--cap: " + error};
            options.capacity = *cap;
        } else if (argument == "--url" && command == UpdateCommand::UpdateCheck) {
            options.url = QString::fromStdString(value());
            if (options.url.isEmpty())
                throw UsageError{"--url needs an address"};
        } else if (argument == "--simulate" && command == UpdateCommand::UpdateCheck) {
            options.simulate = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError{argument + " does not go with " + name};
        } else {
            positional.push_back(argument);
        }
    }
    if (command == UpdateCommand::UpdateCheck) {
        if (positional.size() != 1)
            throw UsageError{"usage: q31ctl update-check [--url URL] [--ca-file F] [--simulate]"};
        return options;
    }
    if (positional.size() < 3 || positional.size() > 4)
        throw UsageError{"usage: q31ctl http GET|POST URL [BODY] [--cap N] [--ca-file F]"};
    // Any other method is passed on, so that the client's own refusal can be seen.
    options.method = QString::fromStdString(positional[1]);
    options.url = QString::fromStdString(positional[2]);
    if (positional.size() == 4)
        options.body = QByteArray::fromStdString(positional[3]);
    return options;
}

// Sets the event once stop is set, until the watch ends.
class StopWatch {
public:
    // The thread starts in the constructor, and m_thread is declared last, so m_event and m_done
    // already exist when the thread first reads them.
    explicit StopWatch(const std::atomic<bool>& stop)
        : m_thread([this, &stop] {
              while (!m_done && !stop)
                  std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
              // The event is set only if stop was raised; a watch that ends normally leaves it
              // unset.
              if (stop)
                  m_event.Set();
          })
    {
    }
    ~StopWatch()
    {
        // The destructor ends the loop and joins the thread, so the thread never outlives m_event;
        // this can wait up to one poll interval.
        m_done = true;
        m_thread.join();
    }
    const CStopEvent& Event() const { return m_event; }

private:
    CStopEvent m_event;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

int Http(const UpdateCommandOptions& options, Console console, const std::atomic<bool>& stop)
{
    // Earlier client settings are reset first, so only this command's CA file applies.
    update::ResetHttpClientSettings();
    update::SetHttpExtraCaFile(options.caFile);
    // The buffer is zero-filled so that a stored count of 0 can still be printed up to the first
    // zero byte.
    std::vector<std::uint8_t> response(options.capacity, 0);
    int stored = 0;
    {
        // The watch is scoped to the request and joined before the client's counters are read.
        const StopWatch watch(stop);
        stored = update::HttpRequest(options.method, options.url,
                                     reinterpret_cast<const std::uint8_t*>(options.body.constData()),
                                     static_cast<std::size_t>(options.body.size()), response.data(), response.size(),
                                     &watch.Event());
    }
    const DWORD error = update::GetHttpLastError();
    const long status = update::GetHttpLastStatus();
    console.out << "stored " << stored << "\nlast error " << error;
    if (error != 0)
        console.out << " (" << update::GetHttpLastErrorText().toStdString() << ")";
    console.out << "\nstatus " << status << "\n";
    // What the buffer holds: the body, or "NO_LINK_SERVER" when nothing could be sent.
    const auto shown = static_cast<std::size_t>(std::max(stored, 0));
    // A stored count of 0 prints up to the first zero byte, a negative count prints nothing, and a
    // positive count prints that many bytes.
    const std::size_t length =
        stored == 0 ? std::find(response.begin(), response.end(), std::uint8_t{0}) - response.begin() : shown;
    console.out.write(reinterpret_cast<const char*>(response.data()), static_cast<std::streamsize>(length));
    console.out << '\n';
    // Only a status from 200 to 299 succeeds; a status of 0 means no answer and is reported with
    // the client's error text.
    if (status >= 200 && status <= 299)
        return kExitSuccess;
    console.err << "q31ctl: "
                << (status != 0 ? "the server answered with HTTP status " + std::to_string(status)
                                : "no answer: " + update::GetHttpLastErrorText().toStdString())
                << '\n';
    return kExitFailure;
}

// The command interface of each present device, in catalogue order, with its HID version.
std::vector<update::InstalledDevice> ConnectedDevices()
{
    std::vector<CatalogueInterface> found = FindCatalogueInterfaces();
    // The stable sort orders by catalogue row and keeps the discovery order inside a row.
    std::stable_sort(found.begin(), found.end(),
                     [](const CatalogueInterface& a, const CatalogueInterface& b) { return a.row < b.row; });
    std::vector<update::InstalledDevice> devices;
    for (const CatalogueInterface& candidate : found) {
        CHidDevice device;
        // Interfaces that are not on the command channel, are not readable or fail to open are
        // skipped; the version comes from the opened device's HID attributes.
        if (candidate.Entry().channel != kChannelCommand || !candidate.readable ||
            !device.Open(candidate.path, true, false, true, false))
            continue;
        devices.push_back({candidate.Entry().type, device.Attributes().versionNumber});
    }
    return devices;
}

// Null where the text is empty.
QJsonValue TextOrNull(const QString& text)
{
    // For example, an empty link, failure name or error is printed as null instead of "".
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject LineJson(const update::UpdateListLine& line)
{
    return {{QStringLiteral("name"), line.name},
            {QStringLiteral("installed"), line.installedVersionText},
            {QStringLiteral("available"), line.availableVersionText},
            {QStringLiteral("state"), line.state},
            {QStringLiteral("path"), line.downloadPath},
            {QStringLiteral("link"), TextOrNull(line.link)},
            {QStringLiteral("localFile"), line.localFile},
            {QStringLiteral("failure"), TextOrNull(update::FailureName(line.failure))},
            {QStringLiteral("error"), TextOrNull(line.error)}};
}

// "The update service ...: details", or the sentence alone when there are none.
std::string FailureLine(update::UpdateFailure failure, const QString& error)
{
    const QString sentence = update::FailureSentence(failure);
    return (error.isEmpty() ? sentence : sentence + QStringLiteral(": ") + error).toStdString();
}

int UpdateCheck(const UpdateCommandOptions& options, Console console, const std::atomic<bool>& stop)
{
    update::UpdateService service = update::ReadUpdateService();
    // --url and --ca-file override the stored service only when they are given.
    if (!options.url.isEmpty())
        service.address = options.url;
    if (!options.caFile.isEmpty())
        service.extraCaFile = options.caFile;
    // Without a service address nothing is asked, and the command fails.
    if (!service.IsConfigured()) {
        console.err << "q31ctl: " << FailureLine(update::UpdateFailure::NotConfigured, {}) << ", or give --url\n";
        return kExitFailure;
    }
    const std::vector<update::UpdateComponent> components =
        update::ListedComponents(ConnectedDevices(), update::ReadInstalledAppVersion());

    std::vector<update::UpdateListLine> lines;
    update::UpdateCheckObserver observer;
    // linesAdded replaces the whole list and lineUpdated replaces one entry by its index.
    observer.linesAdded = [&](const std::vector<update::UpdateListLine>& added) { lines = added; };
    observer.lineUpdated = [&](std::size_t index, const update::UpdateListLine& line) { lines[index] = line; };
    std::optional<update::UpdateCheckResult> result;
    {
        const StopWatch watch(stop);
        result = update::RunUpdateCheck(components, service, watch.Event(), observer);
    }
    // With no result the command fails without printing anything here.
    if (!result)
        return kExitFailure;
    QJsonArray array;
    for (const update::UpdateListLine& line : lines)
        array.append(LineJson(line));
    const QJsonObject report = {{QStringLiteral("service"), update::UpdatesUrl(service)},
                                {QStringLiteral("lines"), array},
                                {QStringLiteral("status"), result->status},
                                {QStringLiteral("lastCheckDate"), result->lastCheckDate}};
    console.out << QJsonDocument(report).toJson(QJsonDocument::Indented).toStdString();
    // Only kStatusNoUpdateInfo counts as failure, and the report is still printed before the error
    // line.
    if (result->status != update::kStatusNoUpdateInfo)
        return kExitSuccess;
    console.err << "q31ctl: no usable answer from " << update::UpdatesUrl(service).toStdString() << ": "
                << FailureLine(result->failure, result->error) << '\n';
    return kExitFailure;
}

}  // namespace

std::optional<ParsedUpdateCommand> ParseUpdateCommand(const std::vector<std::string>& arguments)
{
    // A --help or -h anywhere gives nullopt, leaving help to the general parser.
    if (std::find_if(arguments.begin(), arguments.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != arguments.end())
        return std::nullopt;
    const std::optional<std::string> word = CommandWord(arguments);
    // Any other command word gives nullopt so that other command parsers can try the arguments.
    if (!word || (*word != "http" && *word != "update-check"))
        return std::nullopt;
    ParsedUpdateCommand parsed;
    try {
        parsed.options = Parse(arguments, *word == "http" ? UpdateCommand::Http : UpdateCommand::UpdateCheck);
    } catch (const UsageError& error) {
        // A usage error is returned in the result instead of being thrown.
        parsed.error = error.text;
    }
    return parsed;
}

std::string UpdateUsageText()
{
    return "Update service (sends nothing to any device):\n"
           "  http GET|POST URL [BODY] [--cap N] [--ca-file F]\n"
           "                                  one request; prints the stored byte count, the last error,\n"
           "                                  the HTTP status and the body (N bytes at most, 102400 by default)\n"
           "  update-check [--url URL] [--ca-file F] [--simulate]\n"
           "                                  asks the update service about the connected (or simulated)\n"
           "                                  devices and the application; prints the list as JSON\n"
           "--ca-file trusts one more certificate authority besides the system's; --url is the service\n"
           "address (\"https://host[:port]\"), by default UpdateServiceUrl of ~/.config/Q-31/Q-31.conf;\n"
           "without either, update-check says so and asks nothing.\n";
}

int RunUpdateCommand(const UpdateCommandOptions& options, std::shared_ptr<hid::IHidBackend> backend,
                     Console console, const std::atomic<bool>& stop)
{
    if (options.command == UpdateCommand::Http)
        return Http(options, console, stop);
    // The HID backend is replaced only for update-check and only when one is given; http never
    // touches HID.
    if (backend)
        hid::SetHidBackend(std::move(backend));
    return UpdateCheck(options, console, stop);
}

}  // namespace q31::ctl
