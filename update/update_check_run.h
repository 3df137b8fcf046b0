#pragma once
// One update check: a list line per listed component, every component asked
// in turn, the lines updated with the answers, and the overall status.
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "update/component_update.h"
#include "update/update_component.h"
#include "update/update_service.h"

class CStopEvent;

namespace q31::update {

// Overall status of the update list.
enum OverallStatus {
    kStatusChecking = 0,
    kStatusHaveUpdate = 1,
    kStatusNoUpdateInfo = 2,  // every component failed
    kStatusUpdating = 3,
    kStatusLatest = 4,        // shown with the last check date
    kStatusNoService = 5,     // no service is configured: nothing was asked
};

struct UpdateListLine {
    QString name;
    QString installedVersionText;
    QString availableVersionText;  // empty while the line is up to date
    int state = kStateUpToDate;
    QString downloadPath;
    QString link;                  // the download path when it is safe to offer (see OfferedLink)
    QString localFile;             // empty when the answer's name gives no safe file name
    UpdateFailure failure = UpdateFailure::None;  // why the line got no answer
    QString error;                 // the details of the failure
};

struct UpdateCheckResult {
    int status = kStatusChecking;
    QString lastCheckDate;
    // With kStatusNoUpdateInfo: why the first component failed.
    UpdateFailure failure = UpdateFailure::None;
    QString error;
};

// Called on the thread that runs the check.
struct UpdateCheckObserver {
    std::function<void(const std::vector<UpdateListLine>&)> linesAdded;
    std::function<void(std::size_t index, const UpdateListLine&)> lineUpdated;
    std::function<void(const UpdateCheckResult&)> finished;
};

// Asks about every component in order; nullopt (and no finished call) when
// stop was set before the last answer. A failed component's line keeps its
// first texts and state and is updated with the reason. Without a configured
// service nothing is asked and the status is kStatusNoService.
std::optional<UpdateCheckResult> RunUpdateCheck(const std::vector<UpdateComponent>& components,
                                                const UpdateService& service, const CStopEvent& stop,
                                                const UpdateCheckObserver& observer);

}  // namespace q31::update
