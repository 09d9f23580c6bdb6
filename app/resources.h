// The demo's resources as data: the two dialog templates, the string table,
// the icon group and the version information. Registered once at start-up.
#pragma once

void RegisterDemoResources();
