"""Picture families; importing this package registers every picture."""

from . import common, loading, main_page, reception, reception_items, selection, sparkles  # noqa: F401
