#!/usr/bin/env python3
"""Writes the country and language seeds (resources/db/Countries.tsv, Languages.tsv) from
Debian's iso-codes package: names in English, German, French and Spanish joined by ";".
Run once when iso-codes changes; the generated files are committed.

    python3 scripts/make-lookup-seeds.py resources/db
"""
import gettext
import json
import sys
from pathlib import Path

ISO = Path('/usr/share/iso-codes/json')
LANGUAGES = ['de', 'fr', 'es']
# Where the standard's name is not what a user looks for.
LANGUAGE_NAMES = {
    'el': 'Greek;Griechisch;grec;Griego',
    'es': 'Spanish;Spanisch;espagnol;Español',
}


def translators(domain):
    result = []
    for lang in LANGUAGES:
        try:
            result.append(gettext.translation(domain, '/usr/share/locale', languages=[lang]).gettext)
        except OSError:
            result.append(lambda text: text)
    return result


def clean(name):
    # ";" separates the translations, so a name keeps only its part before one.
    return name.split(';')[0].strip()


def four_names(english_candidates, tr):
    """English name and its three translations; the first candidate that is translated wins."""
    for english in english_candidates:
        names = [t(english) for t in tr]
        if all(n != english for n in names) or english == english_candidates[-1]:
            return ';'.join(clean(n) for n in [english] + names)
    return clean(english_candidates[-1])


def write(path, header, rows):
    with open(path, 'w', encoding='utf-8', newline='\n') as out:
        out.write('\t'.join(header) + '\n')
        for row in rows:
            out.write('\t'.join(str(v) for v in row) + '\n')


def main(target):
    target = Path(target)
    tr = translators('iso_3166-1')
    countries = json.load(open(ISO / 'iso_3166-1.json', encoding='utf-8'))['3166-1']
    rows = [(1, 'International;International;International;Internacional', 'WW')]
    for c in sorted(countries, key=lambda c: int(c['numeric'])):
        candidates = [c['common_name'], c['name']] if 'common_name' in c else [c['name']]
        rows.append((int(c['numeric']), four_names(candidates, tr), c['alpha_2']))
    write(target / 'Countries.tsv', ['ID', 'Name', 'Abbr'], rows)

    tr = translators('iso_639-2')
    languages = json.load(open(ISO / 'iso_639-2.json', encoding='utf-8'))['639-2']
    with_code = sorted((l for l in languages if 'alpha_2' in l), key=lambda l: l['alpha_2'])
    rows = [(i + 1, LANGUAGE_NAMES.get(l['alpha_2']) or four_names([l['name']], tr), l['alpha_2'])
            for i, l in enumerate(with_code)]
    write(target / 'Languages.tsv', ['ID', 'Name', 'Abbr'], rows)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'resources/db')
