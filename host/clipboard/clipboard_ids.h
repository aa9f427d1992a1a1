#pragma once

// Ids of the registered clipboard formats that capture and paste-back share. Registering a name
// again gives the same id for the whole session, so no id needs to be kept.
namespace velmora::host::clipboard {

unsigned htmlFormatId();
// The wide file-name format: one NUL-terminated UTF-16 path.
unsigned fileNameFormatId();

}  // namespace velmora::host::clipboard
