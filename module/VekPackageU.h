#pragma once
// Registration unit of the package: the screen classes are findable by name from the
// first start-up of this unit until its last matching shut-down.

namespace vek::VekPackageU {

void Initialization();
void Finalization();

} // namespace vek::VekPackageU
