/*
 * Two recoil pattern commands on a folder of pattern files. PrintShootBlock builds the block from
 * the folder and prints it in hex without a device. SendShootFolder sends the patterns over the
 * link while a MouseLinkGate is held. FailRefused turns a refusal into one failing line for both
 * commands, and the send maps each of its outcomes to a message and an exit status.
 */
#include "tools/q31ctl/shoot_commands.h"

#include "devices/mouse/mouse_link_gate.h"
#include "mouse_extras/shoot_files.h"
#include "mouse_extras/shoot_send.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/profile_command_steps.h"

#include <QDir>

namespace q31::ctl {
namespace {

QString FolderOf(const Options& options)
{
    // The absolute path ends with '/' so file names can be appended directly; a relative
    // --shoot-dir is resolved against the current directory.
    return QDir(QString::fromStdString(options.shootFolder)).absolutePath() + QLatin1Char('/');
}

// One line for a set of which no block can be built; outcome says what that leaves.
int FailRefused(Console console, const Options& options, const mouse_extras::ShootSendResult& refused,
                const std::string& outcome)
{
    // An unreadable pattern names the gun's file; every other refusal is reported as the bullet
    // overflow.
    if (refused.outcome == mouse_extras::ShootSendOutcome::PatternUnreadable)
        return Fail(console, kExitFailure,
                    mouse_extras::ShootFileName(refused.gun).toStdString() + " in " + options.shootFolder +
                        " is missing or holds no recoil pattern; " + outcome);
    return Fail(console, kExitFailure,
                "the recoil patterns are " + std::to_string(refused.bulletsTooMany) +
                    " bullets too many for one block (65535 bytes at most); " + outcome);
}

}  // namespace

int PrintShootBlock(const Options& options, Console console)
{
    const mouse_extras::ShootBlockResult built = mouse_extras::ShootBlockOfFolder(FolderOf(options));
    // An empty block means the build was refused, and the refusal says why.
    if (built.bytes.empty())
        return FailRefused(console, options, built.refusal, "no block was built");
    console.out << Hex(built.bytes.data(), built.bytes.size());
    return kExitSuccess;
}

int SendShootFolder(const Options& options, CDeviceLink& link, Console console)
{
    // The gate is created before the send and lives until the function returns; its Gate() value
    // is handed to the send.
    devices::MouseLinkGate gate(link);
    const mouse_extras::ShootSendResult sent = mouse_extras::SendShootPatterns(link, FolderOf(options), gate.Gate());
    switch (sent.outcome) {
    case mouse_extras::ShootSendOutcome::Sent:
        console.out << "the recoil patterns were sent\n";
        return kExitSuccess;
    case mouse_extras::ShootSendOutcome::PatternUnreadable:
    case mouse_extras::ShootSendOutcome::TooManyBullets:
        return FailRefused(console, options, sent, "nothing was sent");
    case mouse_extras::ShootSendOutcome::Offline:
        return FailWithResult(console, "the mouse does not answer; nothing was sent", sent.result);
    case mouse_extras::ShootSendOutcome::InfoNotRead:
        return FailWithResult(console, "the mouse's information could not be read; nothing was sent", sent.result);
    // NotWritten leaves the switch and takes the final message below, as does any outcome not
    // listed.
    case mouse_extras::ShootSendOutcome::NotWritten:
        break;
    }
    return FailWithResult(console, "the recoil patterns were not written (the mouse may hold less)", sent.result);
}

}  // namespace q31::ctl
