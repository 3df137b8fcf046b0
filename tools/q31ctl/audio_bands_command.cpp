/*
 * Runs q31ctl's offline audio-bands command, which reads recorder spectrum records from files and
 * prints the band values computed from them without talking to any device. It returns nullopt when
 * the first argument is not "audio-bands", so the caller can try its other commands. Every file is
 * read in full before anything is computed. The frames then go, in argument order, through one
 * CSpectrumBands, and each set of bands it hands back is printed as one line.
 */
#include "tools/q31ctl/audio_bands_command.h"

#include "lighting/band_levels.h"
#include "tools/q31ctl/exit_status.h"
#include "profiles/json_file.h"

#include <QString>

namespace q31::ctl {

std::optional<OfflineCommandResult> RunAudioBandsCommand(const std::vector<std::string>& arguments, Console console)
{
    if (arguments.empty() || arguments[0] != "audio-bands")
        return std::nullopt;
    // The command name alone, with no file after it, is a usage error rather than an empty run.
    if (arguments.size() < 2)
        return OfflineCommandResult{kExitUsage, "usage: q31ctl audio-bands FRAME.bin ..."};
    // Every file is read first: a missing one prints nothing at all.
    std::vector<QByteArray> frames;
    for (auto name = arguments.begin() + 1; name != arguments.end(); ++name) {
        const FileContent file = ReadDocumentFile(QString::fromStdString(*name));
        if (file.status != FileContent::Status::Read)
            return OfflineCommandResult{Fail(console, kExitFailure, "cannot read " + *name), {}};
        // The file's bytes are copied into a QByteArray here, so the computing loop below works
        // only on memory.
        frames.emplace_back(file.bytes.data(), qsizetype(file.bytes.size()));
    }
    // A single CSpectrumBands serves every frame, so its state carries from one file to the next
    // and the order of the files on the command line matters.
    lighting::CSpectrumBands bands;
    for (const QByteArray& frame : frames) {
        const std::optional<lighting::SpectrumBands> handed = bands.TakeFrame(frame);
        // A frame for which TakeFrame hands back nothing prints no line at all.
        if (!handed)
            continue;
        // The first value gets an empty separator and every later one a space, so a line reads
        // like "3 0 12" with no leading or trailing space.
        const char* separator = "";
        for (const int band : *handed) {
            console.out << separator << band;
            separator = " ";
        }
        console.out << '\n';
    }
    // Success is reported even when no frame produced bands and nothing was printed.
    return OfflineCommandResult{kExitSuccess, {}};
}

std::string AudioBandsUsageText()
{
    return "Spectrum bands, as the window hands them to the keyboard (sends nothing to any device):\n"
           "  audio-bands FRAME.bin ...       each file one spectrum record of the recorder: 500\n"
           "                                  little-endian 32-bit values (a shorter file is\n"
           "                                  zero-filled, a longer one cut); after every third\n"
           "                                  frame prints the 25 band values the keyboard gets\n";
}

}  // namespace q31::ctl
