/*
 * Defines one mutable integer with external linkage, so other sources can reference it.
 */
namespace tw_document_anchor {
int Anchor = 0;
}
