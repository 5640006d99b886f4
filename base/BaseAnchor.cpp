/*
 * Defines one global integer that starts at zero, and nothing else.
 */
namespace tw_base_anchor {
int Anchor = 0;
}
