// Keeps the headless library non-empty on a branch that has none of its
// backend sources yet; delete it once they are here.
namespace engine {
void headlessPlaceholder() {}
}  // namespace engine
