#pragma once
// Fields of one-line records such as the label-stock catalogue rows ("a;b;c").
#include <QString>

// The Index-th field (from 0) of Text split at Separator: the text after the last separator is
// the last field; empty when Text has fewer fields (or Index is negative).
QString GetSeparatedField(const QString& Text, const QString& Separator, int Index);
