in_other_part.
