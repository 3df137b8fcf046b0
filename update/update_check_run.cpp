/*
 * Runs one update check over a list of components. It first builds a line per component and hands
 * them all to the observer, then asks the service about each component in order and reports each
 * changed line through lineUpdated. The first failure's reason becomes the result's reason, and
 * the overall status comes from the final lines and the failure count. A set stop event ends the
 * run with nullopt and no finished call.
 */
#include "update/update_check_run.h"

#include "platform/stop_event.h"
#include "update/component_update.h"
#include "update/last_check_date.h"

#include <algorithm>

namespace q31::update {
namespace {

// The installed text is the fixed text when one is given and is otherwise built from the
// component's version; every line starts as up to date.
UpdateListLine FirstLine(const UpdateComponent& component)
{
    UpdateListLine line;
    line.name = component.displayName;
    line.installedVersionText = component.fixedVersionText.isEmpty()
                                    ? VersionText(component.HexVersions(), component.version)
                                    : component.fixedVersionText;
    line.state = kStateUpToDate;
    return line;
}

// Only a line whose state is neither up to date nor no update counts as offering one.
bool OffersUpdate(const UpdateListLine& line)
{
    return line.state != kStateUpToDate && line.state != kStateNoUpdate;
}

}  // namespace

std::optional<UpdateCheckResult> RunUpdateCheck(const std::vector<UpdateComponent>& components,
                                                const UpdateService& service, const CStopEvent& stop,
                                                const UpdateCheckObserver& observer)
{
    std::vector<UpdateListLine> lines;
    for (const UpdateComponent& component : components) {
        lines.push_back(FirstLine(component));
        if (!service.IsConfigured())
            lines.back().failure = UpdateFailure::NotConfigured;
    }
    if (observer.linesAdded)
        observer.linesAdded(lines);

    UpdateCheckResult result;
    if (!service.IsConfigured()) {
        result.status = kStatusNoService;
        result.failure = UpdateFailure::NotConfigured;
        result.lastCheckDate = ReadOrCreateLastCheckDate();
        if (observer.finished)
            observer.finished(result);
        return result;
    }

    std::size_t failures = 0;
    for (std::size_t index = 0; index < components.size(); ++index) {
        const UpdateComponent& component = components[index];
        UpdateInfo info =
            CheckComponentUpdate(BuildAppKey(component), component.version, component.HexVersions(), service, &stop);
        // This is checked after each answer, so a stop during the last component's request also
        // returns nullopt, and lines already sent to the observer stay as they were.
        if (stop.IsSet())
            return std::nullopt;
        UpdateListLine& line = lines[index];
        if (info.Failed()) {
            // Post-increment: only the first failure, seen while the count is still 0, sets the
            // result's reason and error.
            if (failures++ == 0) {
                result.failure = info.failure;
                result.error = info.error;
            }
            line.failure = info.failure;
            line.error = info.error;
            if (observer.lineUpdated)
                observer.lineUpdated(index, line);
            continue;
        }
        // An answer with an empty name is not a failure, sends no lineUpdated and records no check
        // date, so it can never make the status NoUpdateInfo.
        if (info.name.isEmpty())
            continue;  // the line keeps its first texts and state
        // The installed version keeps its first text: the same digits as the
        // answer's for firmware, and people's form for the application.
        line.name = component.displayName;
        line.availableVersionText = info.state == kStateUpToDate ? QString() : info.availableVersionText;
        line.state = info.state;
        line.downloadPath = info.downloadPath;
        line.link = OfferedLink(info.downloadPath);
        line.localFile = LocalUpdateFile(info.name);
        RecordLastCheckDate();
        if (observer.lineUpdated)
            observer.lineUpdated(index, line);
    }

    result.lastCheckDate = ReadOrCreateLastCheckDate();
    // With three components, one offering an update and two failed, the status is HaveUpdate; with
    // all three failed it is NoUpdateInfo; an empty list gives Latest.
    if (std::any_of(lines.begin(), lines.end(), OffersUpdate))
        result.status = kStatusHaveUpdate;
    else if (!components.empty() && failures == components.size())
        result.status = kStatusNoUpdateInfo;
    else
        result.status = kStatusLatest;
    if (observer.finished)
        observer.finished(result);
    return result;
}

}  // namespace q31::update
