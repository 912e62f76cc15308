#pragma once
#include <filesystem>
#include <functional>

namespace engine {

// The documents folder in the browser: a folder of the page's IndexedDB.
// `mountDocuments` mounts it and reads what an earlier visit stored; `ready`
// follows once that is in, from the browser's event loop. From then on every
// write under the folder is stored soon after, and at once when the page is
// hidden or left.
void mountDocuments(const std::filesystem::path& folder, std::function<void()> ready);

}  // namespace engine
