/*
 * Maps each read to the status text id that names what is missing; a value outside the three
 * enumerators gets the write-failed text id.
 */
#include "devices/device_reads.h"

namespace q31::devices {

QString MissingReadTextId(DeviceRead read)
{
    switch (read) {
    case DeviceRead::KeyLayout:
        return QStringLiteral("device_read_missing_layout_text");
    case DeviceRead::DpiLimits:
        return QStringLiteral("device_read_missing_dpi_text");
    case DeviceRead::OwnRecord:
        return QStringLiteral("device_read_missing_record_text");
    }
    return QStringLiteral("device_write_failed_text");
}

}  // namespace q31::devices
