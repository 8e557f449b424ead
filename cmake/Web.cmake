# The page: its backends (platform/web), its composition root (app/web) and the site.
