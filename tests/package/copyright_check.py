#!/usr/bin/python3
"""Reads a Debian copyright file as the machine-readable format defines it and checks that it
says what the project says elsewhere: LICENSE's holder and text for every file, and the
AppStream file's two licences, the project's and its own metadata's.
Usage: copyright_check.py COPYRIGHT LICENSE METAINFO_TEMPLATE"""
import os
import sys
import xml.etree.ElementTree as ElementTree

from debian.copyright import Copyright


def words(text):
    """The text's words, without the lines of a lone "." that stand for empty lines in the file."""
    return " ".join(word for word in text.split() if word != ".")


def problems(copyright_path, license_path, metainfo_path):
    with open(copyright_path, encoding="utf-8") as file:
        copyright = Copyright(file, strict=True)
    with open(license_path, encoding="utf-8") as file:
        license_lines = file.read().splitlines()
    metainfo = ElementTree.parse(metainfo_path).getroot()
    project_license = metainfo.findtext("project_license")
    metadata_license = metainfo.findtext("metadata_license")

    # LICENSE: a title, the copyright line, then the terms.
    at = next(number for number, line in enumerate(license_lines) if line.startswith("Copyright"))
    holder = license_lines[at].removeprefix("Copyright").strip().removeprefix("(c)").strip()
    terms = words("\n".join(license_lines[at + 1:]))

    found = []
    everything = copyright.find_files_paragraph("engine/state.cpp")
    if everything is None or everything.license.synopsis != project_license:
        found.append(f"the source files are not under {project_license}")
    elif everything.copyright != holder:
        found.append(f"the source files' holder is {everything.copyright!r}, LICENSE says {holder!r}")
    metadata = copyright.find_files_paragraph(os.path.join("data", os.path.basename(metainfo_path)))
    if metadata is None or metadata.license.synopsis != metadata_license:
        found.append(f"the AppStream file is not under {metadata_license}")
    texts = {paragraph.license.synopsis: paragraph.license.text for paragraph in copyright.all_license_paragraphs()}
    if words(texts.get(project_license, "")) != terms:
        found.append(f"the {project_license} text differs from LICENSE's")
    if not texts.get(metadata_license):
        found.append(f"no {metadata_license} text")
    return found


if __name__ == "__main__":
    found = problems(*sys.argv[1:4])
    print("\n".join(found))
    sys.exit(1 if found else 0)
