#pragma once
// The package's choices among the host's process-wide options, stated and applied here only:
//  - date-times in the REST client's JSON travel as local time stamps without a zone, no
//    conversion to or from UTC (the backend writes and reads them so).
// Applied when the package starts, and again by every creation of the notes screen: the
// options belong to the whole process, so another package may have changed them since.

namespace vek::PackageSettings {

void Apply();

} // namespace vek::PackageSettings
