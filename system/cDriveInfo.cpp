/*
 * Keeps one drive's facts in fields filled by two queries. QuerySpace sets the three space figures
 * and present_. QueryVolume sets label, file system, serial, name length and flags, and on failure
 * also clears present_. Refresh runs the volume query only when the space query answered. The text
 * getters read the stored fields; DriveType asks the platform on each call.
 */
#include "system/cDriveInfo.h"

#include "common/mTrimNull.h"

namespace kes {
namespace {

// A text the platform filled in a fixed buffer: cut at its first NUL or,
// when it holds none, without its leading and trailing spaces.
QString BufferText(const std::string& buffer) {
    // For example "  DATA  " gives "DATA", and a buffer of spaces only gives an empty text.
    if (buffer.find('\0') != std::string::npos)
        return QString::fromStdString(mTrimNull::TrimNull(buffer));
    const auto first = buffer.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = buffer.find_last_not_of(' ');
    // In "  DATA  ", first is 2 and last is 5, so the length is 5 - 2 + 1 = 4.
    return QString::fromStdString(buffer.substr(first, last - first + 1));
}

} // namespace

cDriveInfo::cDriveInfo() : cDriveInfo(HostVolumes()) {}

cDriveInfo::cDriveInfo(VolumeServices& volumes)
    : volumes_(&volumes), root_(volumes.CurrentDriveRoot()) {
    Refresh();
}

void cDriveInfo::SetDrive(const QString& NewDrive) {
    QString drive = NewDrive;
    // "c: [SYSTEM]" has ':' at index 1 and becomes "C:". Text with no colon at index 1, such as a
    // mount point, is kept whole before the separator is added.
    if (drive.indexOf(u':') == 1) drive = drive.left(2).toUpper();
    root_ = mTrimNull::AddBackslash(drive);
    Refresh();
}

void cDriveInfo::SetLabel(const QString& NewLabel) {
    const bool changed = NewLabel.isEmpty() ? volumes_->SetVolumeLabel(root_, nullptr)
                                            : volumes_->SetVolumeLabel(root_, &NewLabel);
    // The volume fields are re-read only when the label changed, so a refused change leaves them
    // as they were.
    if (changed) QueryVolume();
}

std::uint64_t cDriveInfo::AvailableSpace() {
    QuerySpace();
    return available_;
}

std::uint64_t cDriveInfo::FreeSpace() {
    QuerySpace();
    return free_;
}

int cDriveInfo::DriveType() const {
    return volumes_->DriveType(root_);
}

QString cDriveInfo::DriveTypeEx() const {
    switch (DriveType()) {
    case platform::DRIVE_NO_ROOT_DIR:
        return QStringLiteral("No Root Directory");
    case platform::DRIVE_REMOVABLE:
        return QStringLiteral("Removable");
    case platform::DRIVE_FIXED:
        return QStringLiteral("Fixed");
    case platform::DRIVE_REMOTE:
        return QStringLiteral("Remote");
    case platform::DRIVE_CDROM:
        return QStringLiteral("CD-ROM");
    case platform::DRIVE_RAMDISK:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown");
    }
}

QString cDriveInfo::SerialNumber() const {
    return QString::number(serial_);
}

QString cDriveInfo::SerialNumberEx() const {
    if (serial_ == 0) return {};
    // The cast to unsigned gives negative serials their full eight hex digits: -1 becomes
    // "FFFFFFFF", shown as "FFFF-FFFF".
    const QString hex = QStringLiteral("%1")
                            .arg(static_cast<std::uint32_t>(serial_), 8, 16, QLatin1Char('0'))
                            .toUpper();
    return hex.left(4) + u'-' + hex.mid(4);
}

void cDriveInfo::Refresh() {
    QuerySpace();
    if (present_) QueryVolume();
}

void cDriveInfo::QuerySpace() {
    // Resetting first means a failed query leaves zero figures and present_ false, not the
    // previous drive's figures.
    available_ = free_ = total_ = 0;
    present_ = false;
    const auto space = volumes_->DiskFreeSpace(root_);
    if (!space) return;
    available_ = space->available;
    free_ = space->free;
    total_ = space->total;
    present_ = true;
}

void cDriveInfo::QueryVolume() {
    const auto volume = volumes_->VolumeInformation(root_);
    if (!volume) {
        label_.clear();
        fileSystem_.clear();
        serial_ = 0;
        maxFilenameLength_ = 0;
        flags_ = 0;
        present_ = false;
        return;
    }
    label_ = BufferText(volume->label);
    // An empty or all-space label is shown as a placeholder text, so Label() is never empty after
    // a successful query.
    if (label_.isEmpty()) label_ = QStringLiteral("[Volume Name Not Set]");
    fileSystem_ = BufferText(volume->fileSystem);
    // Stored signed, so SerialNumber can give a negative decimal text for serials with the high
    // bit set.
    serial_ = static_cast<std::int32_t>(volume->serial);
    maxFilenameLength_ = static_cast<std::int32_t>(volume->maxComponentLength);
    flags_ = volume->flags;
    present_ = true;
}

} // namespace kes
